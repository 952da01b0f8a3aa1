# Sourced by the build scripts from the project root: how the compiler cache, when present, is used.
# Paths under the project are hashed relative to the build folder and the build folder itself is
# not hashed, so clones in other folders (CI's fresh clone among them) hit the same entries.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The test binaries' precompiled header is hashed by its contents, not by its time stamps.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
