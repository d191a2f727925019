# Project-wide compile settings, applied to every target of ours through sinkhole_settings.
add_library(sinkhole_settings INTERFACE)
target_compile_options(sinkhole_settings INTERFACE -Wall -Wextra -Werror)
target_compile_features(sinkhole_settings INTERFACE cxx_std_20)
# GCC 12 at -O3 warns of overlapping copies inside libstdc++'s own string
# code (GCC bug 105329, a false positive); the warning says nothing about ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(sinkhole_settings INTERFACE -Wno-restrict)
endif()

# Asio chooses between aligned_alloc and operator new for its handlers by
# whether a standard library header came before its own, so two files could
# take and give back the same memory by different calls (the sanitizers stop
# on it); every file of ours takes operator new.
target_compile_definitions(sinkhole_settings INTERFACE ASIO_DISABLE_STD_ALIGNED_ALLOC)

# A unity build compiles each source as a file included into a batch, so GCC
# takes every class with a member from a source's anonymous namespace for a
# header's class that breaks the one-definition rule; a build file by file
# still reports the real ones.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(sinkhole_settings INTERFACE -Wno-subobject-linkage)
endif()

if(SINKHOLE_SANITIZE)
  target_compile_options(sinkhole_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sinkhole_settings INTERFACE -fsanitize=address,undefined)
  # With the sanitizers' checks in the way, GCC 12 at -O1 sees an uninitialised
  # member inside libstdc++'s own std::regex (GCC bug 105562, a false
  # positive); the Release build still holds our code to the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(sinkhole_settings INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()

if(SINKHOLE_FUZZ)
  # Libraries get coverage instrumentation; fuzz targets add the fuzzer driver.
  target_compile_options(sinkhole_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sinkhole_settings INTERFACE -fsanitize=address,undefined)
endif()

# Warnings are errors for our code only; third-party headers come in as system includes.
function(sinkhole_target target)
  target_link_libraries(${target} PRIVATE sinkhole_settings)
endfunction()
