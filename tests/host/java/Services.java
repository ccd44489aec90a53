package com.tavrine.android;

import static com.tavrine.test.Recorder.note;

import com.tavrine.test.Recorder;
import java.io.File;

class DeviceTool {
  private static float brightness;

  public static String getDeviceID() { return "d1"; }
  public static String getNotchScreenInfo() { return Recorder.notchInfo; }
  public static void setScreenBrightness(float value) { brightness = value; }
  public static float getScreenBrightness() { return brightness; }
  public static boolean isEmulator() { return true; }
}

class LocalNotification {
  public static void SetNotification(int id, long at, String title, String text, String ticker) {
    note(id, at, title, text, ticker);
  }
  public static void SetRepeatingNotification(int id, long at, long interval, String title, String text, String ticker) {
    note(id, at, interval, title, text, ticker);
  }
}

interface ImagePickListener {
  void onPick(String picked, String scaled);
  void onPick(File picked, File scaled);
}

class ImagePicker {
  public static void pickFromCamera(int size, int scaled, ImagePickListener listener) throws InterruptedException {
    Recorder.runElsewhere(() -> listener.onPick(new File("/" + size), new File("/" + scaled)));
    System.gc();
  }
  public static void pickFromPhoto(int size, int scaled, ImagePickListener listener) throws InterruptedException {
    Recorder.runElsewhere(() -> listener.onPick("photo", (String) null));
  }
}

interface CallBack {
  void onCallback(boolean status, String json);
}

class ImageTool {
  public static void requestPhotoPurview(CallBack listener) { Recorder.listener = listener; }
  public static void addToPhoto(String path, CallBack listener) { Recorder.listener = listener; }
}

interface NetWorkStateReceiverListener {
  void onComplete(int state, String message);
}

class NetWorkState {
  public static void setListener(NetWorkStateReceiverListener listener) { Recorder.listener = listener; }
}

interface AudioGvoiceListener {
  void onRecorderCallback(String fileId, String text);
  void onPlayerCallback();
  void onErrorCallback(String code, String message);
  void onSpeechToTextCallback(String fileId, String text);
  void onInitCallback(boolean success, String message);
}

class AudioGvoice {
  private static Object listener;

  public static void setListener(AudioGvoiceListener given) { listener = given; }
  public static void initGvoice(String app, String key, String user, String server, int language) {
    Recorder.listener = listener;
    note(app, key, user, server, language);
  }
  public static void stopRecorder() {}
  public static void startPlay(String fileId) {}
}

interface AudioRecorderListener {
  void onComplete(boolean status, int error, String message);
}

class AudioRecorder {
  private static Object listener;

  public static void setListener(AudioRecorderListener given) { listener = given; }
  public static boolean start() {
    Recorder.listener = listener;
    return true;
  }
}
