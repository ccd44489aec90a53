# Third-party libraries, each as a target lib::<name>.
find_package(PkgConfig REQUIRED)

function(import_library name)
  pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(lib::${name} ALIAS PkgConfig::${name})
endfunction()

import_library(benchmark benchmark)
import_library(brotli libbrotlidec libbrotlienc)
import_library(bullet bullet)
import_library(curl libcurl)
import_library(epoxy epoxy)
import_library(fmt fmt)
import_library(freetype freetype2)
import_library(gtest gtest gmock)
import_library(httplib cpp-httplib libssl libcrypto zlib libbrotlidec libbrotlienc)
import_library(lua luajit)
import_library(lzma liblzma)
import_library(openal openal)
import_library(openssl libssl libcrypto)
import_library(sdl sdl2)
import_library(sndfile sndfile)
import_library(stb stb)

# The JVM itself is loaded at run time; only its headers are needed here.
set(TAVRINE_JAVA_HOME /usr/lib/jvm/default-java CACHE PATH "The JDK whose JNI headers and compiler are used")
add_library(lib::jni INTERFACE IMPORTED GLOBAL)
target_include_directories(lib::jni INTERFACE ${TAVRINE_JAVA_HOME}/include ${TAVRINE_JAVA_HOME}/include/linux)
