/*
 * Loads a Java virtual machine at run time and talks to it through JNI and one Java class,
 * NativeBridge. A call from C++ boxes its arguments, goes through a static bridge method and
 * unboxes the result, with a Java exception becoming a JavaError. In the other direction, Java
 * passes Dispatch the address of a JavaMethods kept in proxies_, and Release hands that address
 * back. The machine must be loaded before a JniScope is opened, and bridgeClass set before
 * CallBridge. At exit the machine is halted first.
 */
#include <dlfcn.h>
#include <jni.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/base/application.h"
#include "engine/base/text.h"
#include "engine/java/java.h"

namespace tavrine {
namespace {

/// Set once, before any other thread can get here.
JavaVM* machine = nullptr;
jclass bridgeClass = nullptr;
/// A call into a halted machine would never return.
std::atomic<bool> isExiting = false, isHalted = false;

/// The calling thread's way into Java. Local references made meanwhile end with it.
class JniScope {
 public:
  // Attaching a thread that is attached already just yields its environment, so scopes can nest.
  // The frame matters because a native thread does not return to Java, which is what would
  // otherwise free its local references. No jobject made inside may be used after the scope ends.
  JniScope() {
    machine->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env_), nullptr);
    env_->PushLocalFrame(32);
  }
  JniScope(const JniScope&) = delete;
  ~JniScope() { env_->PopLocalFrame(nullptr); }

  JNIEnv* operator->() const { return env_; }

  /// Calls a static method of NativeBridge; `parameters` is its JNI parameter list.
  template <class... Objects>
  JavaValue CallBridge(const char* name, std::string_view parameters, Objects... objects) const {
    // With "Ljava/lang/String;" as parameters this gives "(Ljava/lang/String;)Ljava/lang/Object;".
    // The objects pass as C variadic arguments, so nothing checks that they fit the list.
    const std::string signature = Format("({0})Ljava/lang/Object;", parameters);
    const jmethodID method = env_->GetStaticMethodID(bridgeClass, name, signature.c_str());
    const jobject result = env_->CallStaticObjectMethod(bridgeClass, method, objects...);
    Check();
    return Unbox(result);
  }

  /// Turns a pending Java exception into a JavaError.
  void Check() const {
    const jthrowable thrown = env_->ExceptionOccurred();
    if (!thrown) return;
    // Cleared before toString is called, since JNI allows hardly any calls while an exception is
    // pending. The second clear drops whatever toString itself may have thrown.
    env_->ExceptionClear();
    const jmethodID toString = env_->GetMethodID(env_->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
    const jobject text = env_->CallObjectMethod(thrown, toString);
    env_->ExceptionClear();
    throw JavaError(text ? ReadString(text) : "a Java exception");
  }

  jobject Box(const JavaValue& value) const {
    return std::visit([this](const auto& held) { return BoxOne(held); }, value);
  }

  jobjectArray BoxAll(JavaArguments values) const {
    const jobjectArray array = env_->NewObjectArray(values.size(), env_->FindClass("java/lang/Object"), nullptr);
    for (size_t i = 0; i < values.size(); ++i) env_->SetObjectArrayElement(array, i, Box(values[i]));
    return array;
  }

  JavaValue Unbox(jobject object) const;

  /// By way of UTF-16, since JNI's own "UTF-8" spells NUL and the characters beyond U+FFFF differently.
  std::string ReadString(jobject object) const {
    const auto string = static_cast<jstring>(object);
    std::u16string units(env_->GetStringLength(string), u'\0');
    env_->GetStringRegion(string, 0, units.size(), reinterpret_cast<jchar*>(units.data()));
    return FromUtf16(units);
  }

 private:
  jobject BoxOne(std::monostate) const { return nullptr; }
  jobject BoxOne(bool value) const { return BoxPrimitive("java/lang/Boolean", 'Z', {.z = value}); }
  jobject BoxOne(int32_t value) const { return BoxPrimitive("java/lang/Integer", 'I', {.i = value}); }
  jobject BoxOne(int64_t value) const { return BoxPrimitive("java/lang/Long", 'J', {.j = value}); }
  jobject BoxOne(float value) const { return BoxPrimitive("java/lang/Float", 'F', {.f = value}); }
  jobject BoxOne(double value) const { return BoxPrimitive("java/lang/Double", 'D', {.d = value}); }
  jobject BoxOne(const std::string& text) const {
    const std::u16string units = ToUtf16(text);
    return env_->NewString(reinterpret_cast<const jchar*>(units.data()), units.size());
  }
  jobject BoxOne(const JavaObject& object) const;

  jobject BoxPrimitive(const char* boxName, char code, jvalue value) const {
    // For 'I' and "java/lang/Integer" the signature is "(I)Ljava/lang/Integer;". The code also
    // decides which member of the union Java reads, so the two must agree.
    const jclass box = env_->FindClass(boxName);
    const jmethodID valueOf = env_->GetStaticMethodID(box, "valueOf", Format("({0})L{1};", code, boxName).c_str());
    const jobject boxed = env_->CallStaticObjectMethodA(box, valueOf, &value);
    Check();
    return boxed;
  }

  /// The field that holds the primitive, when `object` is such a box.
  jfieldID FindBoxed(jobject object, const char* boxName, const char* code) const {
    // JNI ignores Java's access rules, so the private field can be read. It also counts null as an
    // instance of every class, which is why Unbox deals with null first.
    const jclass box = env_->FindClass(boxName);
    return env_->IsInstanceOf(object, box) ? env_->GetFieldID(box, "value", code) : nullptr;
  }

  JNIEnv* env_ = nullptr;
};

// What stands behind a handle here. A global reference holds on any thread and keeps the object
// from being collected, where a local one ends with its frame.
class GlobalReference final : public JavaObject::Peer {
 public:
  explicit GlobalReference(jobject local) : object_(JniScope()->NewGlobalRef(local)) {}
  ~GlobalReference() override {
    if (!isHalted) JniScope()->DeleteGlobalRef(object_);
  }

  jobject Get() const { return object_; }

  JavaValue Call(const std::string& method, JavaArguments arguments) override {
    const JniScope java;
    return java.CallBridge("call", "Ljava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;", object_, java.Box(method),
                           java.BoxAll(arguments));
  }
  void SetField(const std::string& field, const JavaValue& value) override {
    const JniScope java;
    java.CallBridge("setField", "Ljava/lang/Object;Ljava/lang/String;Ljava/lang/Object;", object_, java.Box(field),
                    java.Box(value));
  }

 private:
  jobject object_;
};

jobject JniScope::BoxOne(const JavaObject& object) const {
  if (!object) return nullptr;
  const auto* reference = dynamic_cast<const GlobalReference*>(&object.GetPeer());
  // A JavaMethods handle from another back end has no Java object to pass on. Proxies made by this
  // one do, as they come back from Java as global references.
  if (!reference) throw JavaError("the object does not belong to the virtual machine");
  return reference->Get();
}

// The Java class decides the C++ type: an Integer 5 becomes int32_t 5 and a Long 5 becomes int64_t
// 5. A Short or Character matches none of the tests and stays an object.
JavaValue JniScope::Unbox(jobject object) const {
  if (!object) return {};
  if (env_->IsInstanceOf(object, env_->FindClass("java/lang/String"))) return ReadString(object);
  if (const auto id = FindBoxed(object, "java/lang/Boolean", "Z")) return env_->GetBooleanField(object, id) != 0;
  if (const auto id = FindBoxed(object, "java/lang/Integer", "I")) return env_->GetIntField(object, id);
  if (const auto id = FindBoxed(object, "java/lang/Long", "J")) return env_->GetLongField(object, id);
  if (const auto id = FindBoxed(object, "java/lang/Float", "F")) return env_->GetFloatField(object, id);
  if (const auto id = FindBoxed(object, "java/lang/Double", "D")) return env_->GetDoubleField(object, id);
  return JavaObject(std::make_shared<GlobalReference>(object));
}

/// The exit destroys the machine's own statics, so its threads must be at rest by then. Destroying the machine instead
/// would wait for every thread of the host application.
void HaltAtExit() {
  // Java may have ended the process itself; then OnHalted has already run and there is nothing to
  // wait for.
  if (isHalted) return;
  // Set before the halt starts, because OnHalted reads it to choose between parking its thread and
  // returning. This thread then goes on with the exit.
  isExiting = true;
  // On another thread, since halting never returns.
  std::thread([] { JniScope().CallBridge("halt", ""); }).detach();
  isHalted.wait(false);
}

/// The machine's last step, with its threads at rest. Returning lets it end the process, which may be under way.
void OnHalted(jint) {
  isHalted = true;
  isHalted.notify_all();
  while (isExiting) pause();
}

/// Never destroyed: Java threads may call in until the process is gone.
class VirtualMachine final : public Java::Backend {
 public:
  static inline VirtualMachine* instance = nullptr;

  explicit VirtualMachine(const std::string& classPath) {
    Load(classPath);
    const JniScope java;
    const jclass bridge = java->FindClass("com/tavrine/engine/NativeBridge");
    // A class that is not found leaves a pending exception, which must be raised before the next
    // JNI call.
    java.Check();
    bridgeClass = static_cast<jclass>(java->NewGlobalRef(bridge));

    std::string dispatch = "dispatch", dispatchType = "(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;";
    std::string release = "release", releaseType = "(J)V";
    const JNINativeMethod natives[] = {{dispatch.data(), dispatchType.data(), reinterpret_cast<void*>(&Dispatch)},
                                       {release.data(), releaseType.data(), reinterpret_cast<void*>(&Release)}};
    java->RegisterNatives(bridgeClass, natives, std::size(natives));
    java.Check();
    // Exit handlers run in reverse order, so registering after the library is loaded makes the
    // halt come before its statics are destroyed.
    std::atexit(&HaltAtExit);
  }

  JavaObject FindClass(const std::string& name) override {
    const JniScope java;
    return *FromJava<JavaObject>(java.CallBridge("findClass", "Ljava/lang/String;", java.Box(name)));
  }

  JavaObject NewProxy(JavaMethods methods) override {
    // Proxies that Java has let go of are destroyed here, so they linger until the next one is
    // made. Java holds the address of the list element as a Long; a list keeps it valid while
    // others come and go.
    for (const JavaMethods* released : TakeReleased()) {
      proxies_.remove_if([&](const JavaMethods& proxy) { return &proxy == released; });
    }
    JavaMethods& kept = proxies_.emplace_back(std::move(methods));
    const JniScope java;
    return *FromJava<JavaObject>(java.CallBridge("newProxy", "Ljava/lang/String;Ljava/lang/Long;",
                                                 java.Box(kept.GetOwner()),
                                                 java.Box(reinterpret_cast<int64_t>(&kept))));
  }

  JavaObject GetActivity() override {
    return FromJava<JavaObject>(JniScope().CallBridge("getActivity", "")).value_or(JavaObject());
  }

 private:
  static void Load(const std::string& classPath) {
    const char* home = std::getenv("JAVA_HOME");
    void* library = dlopen((Path(home ? home : TAVRINE_JAVA_HOME) / "lib/server/libjvm.so").c_str(), RTLD_NOW);
    if (!library) throw JavaError("cannot load the Java virtual machine: {0}", dlerror());

    // For a packaged path of /opt/game/data and a class path of a.jar, the result is
    // /opt/game/java/engine.jar:a.jar. Coming first, the engine's classes win over others of the
    // same name.
    const Path bridge = Application::GetPackagedPath().parent_path() / "java/engine.jar";
    // The machine leaves the signals that end a process to us, and no statistics file behind.
    std::string texts[] = {Format("-Djava.class.path={0}:{1}", bridge.string(), classPath), "-Xrs", "-XX:-UsePerfData",
                           "exit"};
    // "exit" is a JNI hook and not a flag: its second field is the function to call. The options
    // point into texts, which must live until the machine is created.
    JavaVMOption options[] = {
        {texts[0].data()}, {texts[1].data()}, {texts[2].data()}, {texts[3].data(), reinterpret_cast<void*>(&OnHalted)}};
    JavaVMInitArgs arguments{JNI_VERSION_1_8, std::size(options), options, JNI_FALSE};
    const auto create = reinterpret_cast<decltype(&JNI_CreateJavaVM)>(dlsym(library, "JNI_CreateJavaVM"));
    void* env = nullptr;
    // If an earlier attempt started the machine but failed later, that machine is used again, with
    // its first class path.
    if (!machine && (!create || create(&machine, &env, &arguments) != JNI_OK)) {
      throw JavaError("cannot start the Java virtual machine");
    }
  }

  static jobject Dispatch(JNIEnv* env, jobject, jlong methods, jstring name, jobjectArray boxed) {
    // A C++ exception must not unwind through Java frames, so it is rethrown as a Java one, after
    // the scope has popped its frame. Listener methods are void, hence the null result.
    try {
      const JniScope java;
      std::vector<JavaValue> arguments(java->GetArrayLength(boxed));
      for (size_t i = 0; i < arguments.size(); ++i) arguments[i] = java.Unbox(java->GetObjectArrayElement(boxed, i));
      reinterpret_cast<JavaMethods*>(methods)->Call(java.ReadString(name), arguments);
    } catch (const std::exception& error) {
      env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), error.what());
    }
    return nullptr;
  }

  /// The methods may hold script functions, which only the main thread may let go of.
  static void Release(JNIEnv*, jclass, jlong methods) {
    // Java may call this on any thread, so the address is only noted down, under the lock.
    const std::lock_guard lock(instance->mutex_);
    instance->released_.push_back(reinterpret_cast<const JavaMethods*>(methods));
  }

  std::vector<const JavaMethods*> TakeReleased() {
    const std::lock_guard lock(mutex_);
    // Swapping the list out lets the caller destroy the proxies with the mutex free.
    return std::exchange(released_, {});
  }

  std::list<JavaMethods> proxies_;
  std::mutex mutex_;
  std::vector<const JavaMethods*> released_;
};

}  // namespace

Java::Backend& Java::GetVirtualMachine(const std::string& classPath) {
  // A constructor that throws leaves the instance null, so the next call tries again.
  if (!VirtualMachine::instance) VirtualMachine::instance = new VirtualMachine(classPath);
  return *VirtualMachine::instance;
}

}  // namespace tavrine
