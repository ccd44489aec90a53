package com.tavrine.channel;

import static com.tavrine.test.Recorder.note;

import com.tavrine.test.Recorder;

interface ChannelListener {
  void onInitialized(boolean success);
  void onLogin(String json);
  void onReserve(String json);
  void onLogout();
  void onExit();
  void onPayCallback(boolean success, String json);
}

class ChannelAgent {
  private static ChannelListener listener;

  public static ChannelAgent getInstance() { return new ChannelAgent(); }
  public void setEventListener(ChannelListener given) {
    if (listener != null) throw new IllegalStateException("a second listener");
    listener = given;
  }

  public String getChannelID() { return "1001"; }
  public String getAgentID() { throw new IllegalStateException("no agent"); }
  public String getInitUrl() { return "http://sdk/q"; }
  public String getInitData() { return "~~~???>"; }
  public void initialize() { Recorder.listener = listener; }
  public void login(String json) { note("login", json); }
  public void pay(String json, String order, String product, float amount) { note("pay with a float"); }
  public void pay(String json, String order, String product, double amount) { note("pay", order, product, amount); }
}
