package com.tavrine.test;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;

/** What the stand-ins of the host application were asked, and the test's way to make them answer. */
public final class Recorder {
  private static final List<String> calls = new ArrayList<>();
  /** The listener that the client handed over last. */
  public static volatile Object listener;
  public static volatile String notchInfo;

  public static synchronized void note(Object... parts) {
    List<String> texts = new ArrayList<>();
    for (Object part : parts) texts.add(String.valueOf(part));
    calls.add(String.join("|", texts));
  }

  public static synchronized String takeCalls() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }

  public static void setNotchInfo(String text) {
    notchInfo = text;
  }

  public static void answer(String name) throws Exception {
    callListener(name);
  }

  public static void answer(String name, Object first) throws Exception {
    callListener(name, first);
  }

  public static void answer(String name, Object first, Object second) throws Exception {
    callListener(name, first, second);
  }

  public static void answer(String name, Object first, Object second, Object third) throws Exception {
    callListener(name, first, second, third);
  }

  /** Returns when the task has run on a thread of its own. */
  public static void runElsewhere(Runnable task) throws InterruptedException {
    Thread thread = new Thread(task);
    thread.start();
    thread.join();
  }

  private static void callListener(String name, Object... arguments) throws InterruptedException {
    runElsewhere(() -> {
      try {
        for (Method method : listener.getClass().getInterfaces()[0].getMethods()) {
          if (!method.getName().equals(name)) continue;
          method.setAccessible(true);
          method.invoke(listener, arguments);
        }
      } catch (ReflectiveOperationException error) {
        note("failed", name, error.getCause());
      }
    });
  }
}
