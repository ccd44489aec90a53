/*
 * Passes voice requests to three Java classes and routes the answers to the callers' completions.
 * Each class is opened at its first use, together with a listener whose handlers read the callback
 * slots when their task runs in SdkScheduler's step. An operation that takes a completion
 * therefore fills its slots first and then calls Java.
 */
#include "host/bridge/voice.h"

#include "host/bridge/java_facade.h"

namespace tavrine {
namespace {

JavaObject OpenWithListener(const char* className, SdkListener& listener) {
  const JavaObject opened = Java::FindClass(className);
  // Done before the object is handed out, so no operation runs without a listener. If this throws,
  // LazyJavaObject keeps nothing and the next use starts over.
  opened.Call("setListener", listener.Create());
  return opened;
}

AudioGVoice::Completion recorderDelegate, playEndDelegate, errorDelegate;
Callback<void(bool, const JavaString&)> initDelegate;
LazyJavaObject audioGVoiceClass([] {
  using Text = JavaString;
  // std::ref makes the handlers read the slots when they run, not when the listener is built, and
  // bind_front puts the success flag first: onErrorCallback("7", "busy") ends as
  // errorDelegate(false, "7", "busy").
  return OpenWithListener("com.tavrine.android.AudioGvoice",
                          SdkListener("com.tavrine.android.AudioGvoiceListener")
                              .On<Text, Text>("onRecorderCallback", std::bind_front(std::ref(recorderDelegate), true))
                              .On("onPlayerCallback", [] { playEndDelegate(true, "0", "0"); })
                              .On<Text, Text>("onErrorCallback", std::bind_front(std::ref(errorDelegate), false))
                              // The service sends transcripts unasked; no operation wants them.
                              .On<Text, Text>("onSpeechToTextCallback", [](const Text&, const Text&) {})
                              .On<bool, Text>("onInitCallback", std::ref(initDelegate)));
});

Action onPlayerComplete;
LazyJavaObject audioPlayerClass([] {
  return OpenWithListener(
      "com.tavrine.android.AudioPlayer",
      SdkListener("com.tavrine.android.AudioPlayerListener").On("onComplete", std::ref(onPlayerComplete)));
});

AudioRecorder::Completion onRecorderComplete;
LazyJavaObject audioRecorderClass([] {
  return OpenWithListener("com.tavrine.android.AudioRecorder",
                          SdkListener("com.tavrine.android.AudioRecorderListener")
                              .On<bool, int32_t, JavaString>("onComplete", std::ref(onRecorderComplete)));
});

}  // namespace

void AudioGVoice::InitFeesVoice(const JavaString& appID, const JavaString& appKey, const JavaString& openID,
                                const JavaString& serverInfo, int language, Completion complete) {
  // Copies the completion before the next line moves it away, and adds the openID, which the Java
  // answer does not carry.
  initDelegate = [complete, openID](bool isSuccess, const JavaString& msg) { complete(isSuccess, openID, msg); };
  errorDelegate = std::move(complete);
  audioGVoiceClass->Call("initGvoice", appID, appKey, openID, serverInfo, language);
}

void AudioGVoice::StartRecorder() { audioGVoiceClass->Call("startRecorder"); }

bool AudioGVoice::StartRecorder2() { return audioGVoiceClass->Call<bool>("startRecorder2"); }

void AudioGVoice::StopRecorder(Completion complete) {
  // One completion fills both slots, so it hears success and failure alike. The slot for the end
  // of playing is left as it was.
  recorderDelegate = errorDelegate = std::move(complete);
  audioGVoiceClass->Call("stopRecorder");
}

void AudioGVoice::StartPlay(const JavaString& fileID, Completion complete) {
  playEndDelegate = errorDelegate = std::move(complete);
  audioGVoiceClass->Call("startPlay", fileID);
}

void AudioGVoice::StopPlay() { audioGVoiceClass->Call("stopPlay"); }

void AudioPlayer::Play(const JavaString& uri, Action complete) {
  onPlayerComplete = std::move(complete);
  audioPlayerClass->Call("play", uri);
}

void AudioPlayer::Stop() { audioPlayerClass->Call("stop"); }

bool AudioRecorder::Start(Completion complete) {
  // StartRecorder writes the same slot, so the later of the two calls takes over the answers to
  // both.
  onRecorderComplete = std::move(complete);
  return audioRecorderClass->Call<bool>("start");
}

JavaString AudioRecorder::Stop() { return audioRecorderClass->Call<JavaString>("stop"); }

bool AudioRecorder::StartRecorder(Completion complete) {
  onRecorderComplete = std::move(complete);
  return audioRecorderClass->Call<bool>("startRecorder");
}

void AudioRecorder::StopRecorder() { audioRecorderClass->Call("stopRecorder"); }

}  // namespace tavrine
