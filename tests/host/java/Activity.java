package com.tavrine.test;

/** An activity that is its own window and its own layout attributes. */
public final class Activity {
  public float screenBrightness = -1;

  public static void install() throws ReflectiveOperationException {
    Class.forName("com.tavrine.engine.NativeBridge").getField("activity").set(null, new Activity());
  }

  public void runOnUiThread(Runnable task) throws InterruptedException { Recorder.runElsewhere(task); }
  public Activity getWindow() { return this; }
  public Activity getAttributes() { return new Activity(); }
  public void setAttributes(Activity attributes) { Recorder.note("brightness", attributes.screenBrightness); }
}
