package com.tavrine.engine;

import java.lang.invoke.MethodType;
import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/** The Java half of the engine's interop. Values cross the border boxed, and members are found here by reflection. */
public final class NativeBridge implements InvocationHandler {
  /** Set by the host application. */
  public static volatile Object activity;

  private static final Cleaner CLEANER = Cleaner.create();

  /** The address of the C++ methods behind one proxy. */
  private final long methods;

  private NativeBridge(long methods) {
    this.methods = methods;
  }

  static Object getActivity() {
    return activity;
  }

  static Object halt() {
    Runtime.getRuntime().halt(0);
    return null;
  }

  static Object findClass(String name) throws ClassNotFoundException {
    return Class.forName(name);
  }

  /** A class as the target means a static call. */
  static Object call(Object target, String name, Object[] arguments) throws Throwable {
    Class<?> type = target instanceof Class ? (Class<?>) target : target.getClass();
    for (Method method : type.getMethods()) {
      if (!method.getName().equals(name) || !accepts(method.getParameterTypes(), arguments)) continue;
      try {
        // The method is public, but the class that declares it may not be.
        method.trySetAccessible();
        return method.invoke(target, arguments);
      } catch (InvocationTargetException thrown) {
        throw thrown.getCause();
      }
    }
    throw new NoSuchMethodException(type.getName() + "." + name);
  }

  static Object setField(Object target, String name, Object value) throws ReflectiveOperationException {
    target.getClass().getField(name).set(target, value);
    return null;
  }

  static Object newProxy(String interfaceName, Long methods) throws ClassNotFoundException {
    NativeBridge handler = new NativeBridge(methods);
    CLEANER.register(handler, () -> release(methods));
    Class<?> type = Class.forName(interfaceName);
    return Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type}, handler);
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] arguments) throws Throwable {
    if (method.getDeclaringClass() != Object.class) {
      return dispatch(methods, method.getName(), arguments == null ? new Object[0] : arguments);
    }
    return method.getName().equals("equals") ? proxy == arguments[0] : method.invoke(this);
  }

  /** Numbers are never widened: their width picks the overload. */
  private static boolean accepts(Class<?>[] types, Object[] arguments) {
    if (types.length != arguments.length) return false;
    for (int i = 0; i < types.length; i++) {
      Class<?> boxed = MethodType.methodType(types[i]).wrap().returnType();
      if (arguments[i] == null ? types[i].isPrimitive() : !boxed.isInstance(arguments[i])) return false;
    }
    return true;
  }

  /** Not static, so that this handler and its methods stay alive during the call. */
  private native Object dispatch(long methods, String name, Object[] arguments);

  private static native void release(long methods);
}
