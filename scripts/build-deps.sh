#!/usr/bin/env bash
# Cross-compiles the third-party libraries Quibo links against from Debian's
# own source packages into a cache inside the build tree:
#   <build>/deps/src      unpacked sources (apt-get source, Debian patches applied)
#   <build>/deps/prefix   include/ and lib/ with static MinGW-w64 x64 libraries
# zlib is not built here: it comes from the libz-mingw-w64-dev package.
# Safe to run again: a library whose stamp matches its source version is skipped.
set -euo pipefail

build_dir=${1:?usage: build-deps.sh <build dir>}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
deps=$build_dir/deps
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$deps/obj"

cc=${QUIBO_CC:-x86_64-w64-mingw32-gcc-posix}
ar=${QUIBO_AR:-x86_64-w64-mingw32-ar}
jobs=$(nproc 2>/dev/null || echo 2)
cflags="-O2 -g0 -DNDEBUG -w"

# Downloads and unpacks one source package (name or name=version) into a
# fresh scratch folder; prints apt-get's output and fails when it fails.
source_into() {  # package, what to ask apt-get for
    rm -rf "$src/$1.tmp" && mkdir -p "$src/$1.tmp"
    (cd "$src/$1.tmp" && apt-get source -qq "$2" 2>&1)
}

# Unpacks one Debian source package once and prints its folder.
fetch() {
    local pkg=$1 dir
    # A package counts as fetched only once its unpacking finished: an
    # interrupted run leaves a folder that must not be trusted.
    if [ -f "$src/$pkg.fetched" ]; then
        dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
    else
        dir=
    fi
    if [ -z "$dir" ]; then
        local log version fetched=
        if log=$(source_into "$pkg" "$pkg"); then
            fetched=1
        else
            # The archive may list a version whose files are gone from the
            # mirror (a security update replaced by a later one): fall back
            # to the newest listed version that still downloads.
            for version in $(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV); do
                if source_into "$pkg" "$pkg=$version" >/dev/null; then
                    echo "build-deps: the newest $pkg source did not download, using $version" >&2
                    fetched=1
                    break
                fi
            done
        fi
        if [ -z "$fetched" ]; then
            printf '%s\n' "$log" >&2
            echo "build-deps: 'apt-get source $pkg' failed (is there a deb-src entry?)" >&2
            exit 1
        fi
        find "$src" -maxdepth 1 -name "${pkg}[-_]*" -exec rm -rf {} +
        mv "$src/$pkg.tmp"/* "$src/"
        rmdir "$src/$pkg.tmp"
        touch "$src/$pkg.fetched"
        dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n 1)
    fi
    [ -n "$dir" ] || { echo "build-deps: no source folder for $pkg" >&2; exit 1; }
    echo "$dir"
}

up_to_date() {   # name, source dir
    [ -f "$prefix/lib/lib$1.a" ] && [ "$(cat "$deps/$1.stamp" 2>/dev/null)" = "$(basename "$2")" ]
}

# Compiles the given C files in parallel and archives them as lib<name>.a.
# The flags go through a gcc response file so that folders with blanks work.
compile_lib() {  # name, extra flags (array name), files...
    local name=$1; local -n extra=$2; shift 2
    local obj=$deps/obj/$name arg i=0
    rm -rf "$obj"; mkdir -p "$obj"
    for arg in $cflags "${extra[@]}"; do
        arg=${arg//\\/\\\\}; printf '"%s"\n' "${arg//\"/\\\"}"
    done > "$obj/flags.rsp"
    for arg in "$@"; do printf '%d\0%s\0' $((i++)) "$arg"; done |
        DEP_CC=$cc DEP_OBJ=$obj xargs -0 -n 2 -P "$jobs" sh -c '"$DEP_CC" @"$DEP_OBJ/flags.rsp" -c "$1" -o "$DEP_OBJ/$0.o"' 
    rm -f "$prefix/lib/lib$name.a"
    "$ar" rcs "$prefix/lib/lib$name.a" "$obj"/*.o
}

# libtommath: allocates through the framework allocator (korrin_mp_* in the
# program), so that big numbers live on the same heap as everything else.
tm=$(fetch libtommath)
if ! up_to_date tommath "$tm"; then
    echo "build-deps: libtommath from $(basename "$tm")"
    flags=("-I$tm" -DMP_MALLOC=korrin_mp_malloc -DMP_REALLOC=korrin_mp_realloc -DMP_CALLOC=korrin_mp_calloc -DMP_FREE=korrin_mp_free)
    compile_lib tommath flags "$tm"/bn_*.c
    cp "$tm"/tommath.h "$prefix/include/"
    basename "$tm" > "$deps/tommath.stamp"
fi

tc=$(fetch libtomcrypt)
if ! up_to_date tomcrypt "$tc"; then
    echo "build-deps: libtomcrypt from $(basename "$tc")"
    mapfile -t files < <(find "$tc/src" -name '*.c' | sort)
    flags=("-I$tc/src/headers" "-I$tm" -DLTC_SOURCE -DLTM_DESC -DUSE_LTM
           -DXMALLOC=korrin_ltc_malloc -DXREALLOC=korrin_ltc_realloc -DXCALLOC=korrin_ltc_calloc -DXFREE=korrin_ltc_free)
    compile_lib tomcrypt flags "${files[@]}"
    mkdir -p "$prefix/include/tomcrypt"
    cp "$tc"/src/headers/*.h "$prefix/include/tomcrypt/"
    basename "$tc" > "$deps/tomcrypt.stamp"
fi

mz=$(fetch minizip)
if ! up_to_date minizip "$mz"; then
    echo "build-deps: minizip from $(basename "$mz")"
    flags=("-I$mz")
    compile_lib minizip flags "$mz/ioapi.c" "$mz/zip.c" "$mz/unzip.c"
    mkdir -p "$prefix/include/minizip"
    cp "$mz"/ioapi.h "$mz"/zip.h "$mz"/unzip.h "$prefix/include/minizip/"
    basename "$mz" > "$deps/minizip.stamp"
fi

cj=$(fetch cjson)
if ! up_to_date cjson "$cj"; then
    echo "build-deps: cJSON from $(basename "$cj")"
    flags=("-I$cj")
    compile_lib cjson flags "$cj/cJSON.c"
    mkdir -p "$prefix/include/cjson"
    cp "$cj"/cJSON.h "$prefix/include/cjson/"
    basename "$cj" > "$deps/cjson.stamp"
fi

# PCRE2: the 8-bit library alone, without JIT and without Unicode support (the
# matcher works on bytes), built by hand the way the package's notes for builds
# without autotools describe: config.h and pcre2.h written from the .generic
# files, the default character tables copied from their .dist file.
pc=$(fetch pcre2)
if ! up_to_date pcre2 "$pc"; then
    echo "build-deps: PCRE2 from $(basename "$pc")"
    gen=$deps/gen/pcre2
    rm -rf "$gen"; mkdir -p "$gen"
    config=$(cat "$pc/src/config.h.generic")
    for macro in HAVE_INTTYPES_H HAVE_LIMITS_H HAVE_MEMMOVE HAVE_STDINT_H HAVE_STDLIB_H HAVE_STRING_H \
                 STDC_HEADERS SUPPORT_PCRE2_8 PCRE2_STATIC; do
        [[ $config == *"/* #undef $macro */"* ]] || { echo "build-deps: $macro is not in PCRE2's config.h.generic" >&2; exit 1; }
        config=${config//"/* #undef $macro */"/"#define $macro 1"}
    done
    printf '%s\n' "$config" > "$gen/config.h"
    cp "$pc/src/pcre2.h.generic" "$gen/pcre2.h"
    cp "$pc/src/pcre2_chartables.c.dist" "$gen/pcre2_chartables.c"
    files=("$gen/pcre2_chartables.c")
    # The library's own source list; pcre2_jit_compile.c is needed without
    # JIT too, for its stubs (pcre2_tables.c includes pcre2_ucptables.c).
    for unit in auto_possess compile config context convert dfa_match error extuni find_bracket jit_compile \
                maketables match match_data newline ord2utf pattern_info script_run serialize string_utils \
                study substitute substring tables ucd valid_utf xclass; do
        files+=("$pc/src/pcre2_$unit.c")
    done
    flags=("-I$gen" "-I$pc/src" -DHAVE_CONFIG_H -DPCRE2_CODE_UNIT_WIDTH=8)
    compile_lib pcre2 flags "${files[@]}"
    cp "$gen/pcre2.h" "$prefix/include/"
    basename "$pc" > "$deps/pcre2.stamp"
fi
