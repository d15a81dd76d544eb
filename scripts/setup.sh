#!/usr/bin/env bash
# Installs what building and testing Quibo needs on Debian 12, and nothing
# more. Run as root; safe to run again (it only installs what is missing).
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    wine wine64
    xvfb xauth
    cmake ninja-build
    googletest
    dpkg-dev          # apt-get source unpacks and patches with dpkg-source
    python3 openssl   # the network tests' loopback server and its certificates;
                      # openssl also signs the test payloads
)

export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# The dependencies' sources come from the archive the machine already uses.
# Debian 12 describes it in deb822 files; older set-ups use sources.list.
# Only an entry of the Debian archive itself counts: another repository's
# deb-src line does not carry minizip, libtomcrypt, libtommath or cjson.
has_deb_src() {
    grep -qsE '^\s*deb-src\s.*debian' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null && return 0
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        perl -00 -ne '$f = 1 if /^Types:.*\bdeb-src\b/m && /^URIs:.*debian/m && !/^Enabled:\s*no/mi;
                      END { exit($f ? 0 : 1) }' "$f" && return 0
    done
    return 1
}
# A deb-src entry whose lists were never downloaded cannot serve apt-get source.
sources_known() {
    apt-cache showsrc minizip 2>/dev/null | grep -q '^Package:'
}
if [ ${#missing[@]} -eq 0 ] && has_deb_src && sources_known; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "setup: run this as root (it installs packages with apt-get)" >&2
    exit 1
fi

added_src=no
if ! has_deb_src; then
    src_file=/etc/apt/sources.list.d/quibo-deb-src.sources
    : > "$src_file.new"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Copy each stanza of a Debian archive with "Types: deb" as a deb-src one.
        perl -00 -ne 'next unless /^Types:.*\bdeb\b/m && /^URIs:.*debian/m && !/^Enabled:\s*no/mi;
                      s/^Types:.*$/Types: deb-src/m; s/\n*\z/\n\n/; print' "$f" >> "$src_file.new"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n -E 's/^\s*deb\s+(.*debian.*)$/deb-src \1/p' /etc/apt/sources.list > /etc/apt/sources.list.d/quibo-deb-src.list
        [ -s /etc/apt/sources.list.d/quibo-deb-src.list ] || rm -f /etc/apt/sources.list.d/quibo-deb-src.list
    fi
    if [ -s "$src_file.new" ]; then mv "$src_file.new" "$src_file"; else rm -f "$src_file.new"; fi
    has_deb_src || { echo "setup: found no Debian archive entry to add a deb-src line for" >&2; exit 1; }
    added_src=yes
fi

if [ ${#missing[@]} -gt 0 ] || [ $added_src = yes ] || ! sources_known; then
    apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
