# Flags from the environment, as a distribution's package build passes them (dpkg-buildflags):
# CMake reads CXXFLAGS and LDFLAGS by itself when the build tree is first configured, but not
# CPPFLAGS, which carries -D_FORTIFY_SOURCE. Kept in the cache like the other two.
set(ZEL_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags for every compile; from CPPFLAGS when the build tree was first configured")
if(ZEL_CPPFLAGS)
  string(PREPEND CMAKE_CXX_FLAGS "${ZEL_CPPFLAGS} ")
endif()
