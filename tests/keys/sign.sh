#!/usr/bin/env bash
# Signs a test payload with the project's test keys and writes its signature
# sidecar (md5, sha256, sig, sig2 and version lines) to SIDECAR, or to
# standard output without -o:
#   sign.sh [-o SIDECAR] PAYLOAD VERSION [SHA256_TEXT]
# sig is RSA-PSS (salt length 0, MGF1-MD5) of the payload's MD5 digest under
# key1.pem; sig2 RSA-PSS (salt length 0, MGF1-SHA-256) under key2.pem of the
# SHA-256 of VERSION, ";" and SHA256_TEXT, by default the payload's SHA-256
# in lower-case hex (a test may sign a text with more after the digits).
# Only the tests sign with these keys; the programs only verify.
set -euo pipefail
keys=$(cd "$(dirname "$0")" && pwd)
out=/dev/stdout
if [ "${1:-}" = "-o" ]; then
    out=$2
    shift 2
fi
payload=$1
version=$2

hex() { od -An -v -tx1 | tr -d ' \n'; }

md5=$(openssl dgst -md5 -binary "$payload" | hex)
sha256=$(openssl dgst -sha256 -binary "$payload" | hex)
sha256_text=${3:-$sha256}

sig=$(openssl dgst -md5 -binary "$payload" |
    openssl pkeyutl -sign -inkey "$keys/key1.pem" -pkeyopt digest:md5 -pkeyopt rsa_padding_mode:pss \
        -pkeyopt rsa_pss_saltlen:0 -pkeyopt rsa_mgf1_md:md5 | hex)
sig2=$(printf '%s;%s' "$version" "$sha256_text" | openssl dgst -sha256 -binary |
    openssl pkeyutl -sign -inkey "$keys/key2.pem" -pkeyopt digest:sha256 -pkeyopt rsa_padding_mode:pss \
        -pkeyopt rsa_pss_saltlen:0 -pkeyopt rsa_mgf1_md:sha256 | hex)

printf 'md5=%s\nsha256=%s\nsig=%s\nsig2=%s\nversion=%s\n' "$md5" "$sha256_text" "$sig" "$sig2" "$version" >"$out"
