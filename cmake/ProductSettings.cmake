# Build settings of the product's web site and of the signatures of what it
# publishes. The defaults are for development and the tests: a loopback
# host, so that a build made without settings contacts no real site, and the
# project's test pair in tests/keys. The test pair's private halves are in
# the repository, so anyone can sign with them: a build trusts them only
# for a loopback host, and a release names its host and both of its own
# public keys.
set(QUIBO_PRODUCT_HOST localhost CACHE STRING
    "Host of the product's web site (optionally with \":port\"): its pages, update checks and the only origin of downloads")
set(QUIBO_SIGNING_KEY1 ${CMAKE_SOURCE_DIR}/tests/keys/key1.pub.der CACHE FILEPATH
    "RSA public key (1024 bits, DER: SubjectPublicKeyInfo or PKCS#1 RSAPublicKey) that signs the MD5 digest of every download")
set(QUIBO_SIGNING_KEY2 ${CMAKE_SOURCE_DIR}/tests/keys/key2.pub.der CACHE FILEPATH
    "RSA public key (2048 bits, DER: SubjectPublicKeyInfo or PKCS#1 RSAPublicKey) that signs the version-bound SHA-256 digest of every download")

# Whether host (with an optional ":port") is this machine's loopback
# interface; src/update/ProductSite.h holds the same rule for the compiler.
# The program's network client speaks IPv4 only, so the host setting takes
# no IPv6 address and "[::1]" is none of them.
function(quibo_is_loopback_host out host)
    string(TOLOWER "${host}" lower)
    if(lower MATCHES "^(localhost|127\\.0\\.0\\.1)(:[0-9]+)?$")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The DER element at byte offset of hex (a file's bytes as hex digits),
# which must end by byte offset limit: sets <prefix>_tag (two hex digits),
# <prefix>_at and <prefix>_size (offset and length of its content) and
# <prefix>_end (the offset after it). <prefix>_fault is "cut" when the
# bytes end inside the element, "junk" for a length of a form no key uses.
function(quibo_der_read prefix hex offset limit)
    set(${prefix}_tag "" PARENT_SCOPE)
    set(${prefix}_fault cut PARENT_SCOPE)
    if(NOT offset LESS limit)
        return()
    endif()
    math(EXPR digit "${offset} * 2")
    string(SUBSTRING "${hex}" ${digit} 2 tag)
    set(${prefix}_tag ${tag} PARENT_SCOPE)
    math(EXPR at "${offset} + 2")
    if(at GREATER limit)
        return()
    endif()
    math(EXPR digit "${digit} + 2")
    string(SUBSTRING "${hex}" ${digit} 2 first)
    math(EXPR size "0x${first}")
    if(size GREATER 127)
        math(EXPR count "${size} - 128")
        if(count LESS 1 OR count GREATER 3)
            set(${prefix}_fault junk PARENT_SCOPE)
            return()
        endif()
        math(EXPR at "${at} + ${count}")
        if(at GREATER limit)
            return()
        endif()
        math(EXPR digit "${digit} + 2")
        math(EXPR count "${count} * 2")
        string(SUBSTRING "${hex}" ${digit} ${count} long)
        math(EXPR size "0x${long}")
    endif()
    math(EXPR end "${at} + ${size}")
    if(end GREATER limit)
        return()
    endif()
    set(${prefix}_fault "" PARENT_SCOPE)
    set(${prefix}_at ${at} PARENT_SCOPE)
    set(${prefix}_size ${size} PARENT_SCOPE)
    set(${prefix}_end ${end} PARENT_SCOPE)
endfunction()

# In quibo_key_file_form: reads the element at offset, which must carry tag
# and end by limit, or ends the function: the file holds no key.
macro(quibo_der_expect prefix offset limit tag)
    quibo_der_read(${prefix} "${hex}" ${offset} ${limit})
    if(NOT ${prefix}_tag STREQUAL "${tag}" OR ${prefix}_fault)
        set(${out_form} junk PARENT_SCOPE)
        return()
    endif()
endmacro()

# What the key file whose bytes are hex holds, as the programs' key loader
# (libtomcrypt's rsa_import) sees it. out_form is
#   public   an RSA public key as X.509 SubjectPublicKeyInfo or as PKCS#1
#            RSAPublicKey, the forms the loader takes for one; out_modulus
#            is its modulus in hex, without leading zero bytes;
#   private  an RSA private key (PKCS#1, which the loader takes too, or
#            PKCS#8);
#   cut      a DER element whose bytes end inside it;
#   trailing a public key followed by more bytes;
#   junk     anything else.
function(quibo_key_file_form out_form out_modulus hex)
    string(LENGTH "${hex}" digits)
    math(EXPR total "${digits} / 2")
    if(total EQUAL 0)
        set(${out_form} junk PARENT_SCOPE)
        return()
    endif()
    # Only the outer element can be cut short: it holds all others.
    quibo_der_read(key "${hex}" 0 ${total})
    if(NOT key_tag STREQUAL "30")
        set(${out_form} junk PARENT_SCOPE)
        return()
    elseif(key_fault)
        set(${out_form} ${key_fault} PARENT_SCOPE)
        return()
    endif()
    quibo_der_read(first "${hex}" ${key_at} ${key_end})
    if(first_fault)
        set(${out_form} junk PARENT_SCOPE)
        return()
    elseif(first_tag STREQUAL "30")
        # SubjectPublicKeyInfo: the algorithm rsaEncryption with NULL
        # parameters, then a bit string without unused bits that holds the
        # PKCS#1 public key.
        quibo_der_expect(oid ${first_at} ${first_end} 06)
        math(EXPR digit "${oid_at} * 2")
        math(EXPR count "${oid_size} * 2")
        string(SUBSTRING "${hex}" ${digit} ${count} oid)
        quibo_der_expect(parameters ${oid_end} ${first_end} 05)
        quibo_der_expect(bits ${first_end} ${key_end} 03)
        math(EXPR digit "${bits_at} * 2")
        string(SUBSTRING "${hex}" ${digit} 2 unused)
        if(NOT oid STREQUAL "2a864886f70d010101" OR NOT parameters_size EQUAL 0 OR
           NOT parameters_end EQUAL first_end OR NOT bits_end EQUAL key_end OR NOT unused STREQUAL "00")
            set(${out_form} junk PARENT_SCOPE)
            return()
        endif()
        math(EXPR numbers "${bits_at} + 1")
        quibo_der_expect(public ${numbers} ${bits_end} 30)
        if(NOT public_end EQUAL bits_end)
            set(${out_form} junk PARENT_SCOPE)
            return()
        endif()
        set(numbers ${public_at})
        set(numbers_end ${public_end})
    elseif(first_tag STREQUAL "02")
        math(EXPR digit "${first_at} * 2")
        string(SUBSTRING "${hex}" ${digit} 2 lead)
        if(first_size EQUAL 1 AND lead STREQUAL "00")
            # Version 0 of a private key: PKCS#1 goes on with the modulus,
            # PKCS#8 with the key's algorithm.
            quibo_der_read(second "${hex}" ${first_end} ${key_end})
            if(second_tag STREQUAL "02" OR second_tag STREQUAL "30")
                set(${out_form} private PARENT_SCOPE)
            else()
                set(${out_form} junk PARENT_SCOPE)
            endif()
            return()
        endif()
        set(numbers ${key_at})
        set(numbers_end ${key_end})
    else()
        set(${out_form} junk PARENT_SCOPE)
        return()
    endif()
    # The PKCS#1 public key: a positive modulus and exponent, nothing more.
    quibo_der_expect(modulus ${numbers} ${numbers_end} 02)
    quibo_der_expect(exponent ${modulus_end} ${numbers_end} 02)
    math(EXPR digit "${modulus_at} * 2")
    math(EXPR count "${modulus_size} * 2")
    string(SUBSTRING "${hex}" ${digit} ${count} modulus)
    math(EXPR digit "${exponent_at} * 2")
    string(SUBSTRING "${hex}" ${digit} 2 exponent_lead)
    if(NOT exponent_end EQUAL numbers_end OR modulus_size EQUAL 0 OR exponent_size EQUAL 0 OR
       modulus MATCHES "^[89a-f]" OR exponent_lead MATCHES "^[89a-f]")
        set(${out_form} junk PARENT_SCOPE)
        return()
    endif()
    if(key_end LESS total)
        set(${out_form} trailing PARENT_SCOPE)
        return()
    endif()
    string(REGEX REPLACE "^(00)+" "" modulus "${modulus}")
    if(modulus STREQUAL "")
        set(${out_form} junk PARENT_SCOPE)
        return()
    endif()
    set(${out_form} public PARENT_SCOPE)
    set(${out_modulus} ${modulus} PARENT_SCOPE)
endfunction()

# Stops the configuration unless the key file that variable names is a
# public key the programs can load, with a modulus of bytes bytes: the
# loader refuses any other, and then every signature check of the build
# fails. A private key is refused too, for the build would publish it.
function(quibo_check_signing_key variable bytes)
    set(file "${${variable}}")
    math(EXPR bits "${bytes} * 8")
    set(expected "It must be a ${bits}-bit RSA public key (${bytes}-byte modulus) in binary DER form: "
        "X.509 SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER writes it, or PKCS#1 RSAPublicKey.")
    string(JOIN "" expected ${expected})
    set(remedy)
    if(file STREQUAL "")
        message(FATAL_ERROR "${variable} names no file. ${expected}")
    elseif(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
        set(problem "which does not exist")
    else()
        file(STRINGS "${file}" pem LIMIT_COUNT 1 REGEX "^-----BEGIN [A-Z0-9 ]+-----")
        string(REGEX MATCH "^-----BEGIN [A-Z0-9 ]+-----" pem "${pem}")
        file(READ "${file}" hex HEX)
        quibo_key_file_form(form modulus "${hex}")
        # The commands quote the file's name, so that they can be pasted
        # into a shell whatever the name holds but a double quote.
        if(pem MATCHES "CERTIFICATE")
            set(problem "a PEM text file (${pem})")
            set(remedy "Write its public key with\n   openssl x509 -in \"${file}\" -noout -pubkey | "
                "openssl pkey -pubin -outform DER -out \"${file}.der\"")
        elseif(pem)
            set(problem "a PEM text file (${pem})")
            set(pubin)
            if(pem MATCHES "PUBLIC KEY")
                set(pubin " -pubin")
            endif()
            set(remedy "Convert it with\n   openssl pkey${pubin} -in \"${file}\" -pubout -outform DER -out \"${file}.der\"")
        elseif(form STREQUAL "private")
            set(problem "which holds a private key: the programs would carry it for anyone to read")
            set(remedy "Write its public key with\n   "
                "openssl pkey -inform DER -in \"${file}\" -pubout -outform DER -out \"${file}.pub.der\"")
        elseif(form STREQUAL "cut")
            set(problem "which ends inside its DER data: the file is cut short")
        elseif(form STREQUAL "trailing")
            set(problem "which holds more bytes after its DER key")
        elseif(form STREQUAL "junk")
            set(problem "which holds no RSA key in DER form")
        else()
            string(LENGTH "${modulus}" digits)
            math(EXPR key_bytes "${digits} / 2")
            if(key_bytes EQUAL bytes)
                return()
            endif()
            # The modulus's bit count: its bytes', less the leading zero
            # bits of its first byte.
            string(SUBSTRING "${modulus}" 0 2 top)
            math(EXPR top "0x${top}")
            math(EXPR key_bits "${key_bytes} * 8")
            while(top LESS 128)
                math(EXPR top "${top} * 2")
                math(EXPR key_bits "${key_bits} - 1")
            endwhile()
            set(problem "which holds an RSA public key of ${key_bits} bits (${key_bytes}-byte modulus)")
        endif()
    endif()
    if(remedy)
        string(JOIN "" remedy " " ${remedy})
    endif()
    message(FATAL_ERROR "${variable} is ${file}, ${problem}. ${expected}${remedy}")
endfunction()

# Whether the key file is a form of the test key in test_file: whether it
# holds that key's modulus, byte for byte. A modulus is 128 bytes or more
# that no other key shares, and both forms the key loader takes for a public
# key carry it, so a converted test key is still the test key.
function(quibo_is_test_key out file test_file)
    file(READ ${test_file} test_hex HEX)
    quibo_key_file_form(form modulus "${test_hex}")
    if(NOT form STREQUAL "public")
        message(FATAL_ERROR "The test key ${test_file} is no public key in DER form")
    endif()
    file(READ ${file} bytes HEX)
    # One blank before each byte, so that the modulus is found only where
    # it starts on a byte.
    string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")
    string(REGEX REPLACE "(..)" " \\1" modulus "${modulus}")
    string(FIND "${bytes}" "${modulus}" found)
    if(found EQUAL -1)
        set(${out} FALSE PARENT_SCOPE)
    else()
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Stops a configuration whose keys the programs cannot use or that would
# trust the test keys for a real host, and says which host and keys a build
# embeds.
function(quibo_check_product_settings)
    if(NOT QUIBO_PRODUCT_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
        message(FATAL_ERROR "QUIBO_PRODUCT_HOST must be a host name, optionally with \":port\": ${QUIBO_PRODUCT_HOST}")
    endif()
    quibo_is_loopback_host(loopback "${QUIBO_PRODUCT_HOST}")
    set(test_keys FALSE)
    set(lines "Product host: ${QUIBO_PRODUCT_HOST}")
    quibo_check_signing_key(QUIBO_SIGNING_KEY1 128)
    quibo_check_signing_key(QUIBO_SIGNING_KEY2 256)
    foreach(slot 1 2)
        quibo_is_test_key(is_test ${QUIBO_SIGNING_KEY${slot}} ${CMAKE_SOURCE_DIR}/tests/keys/key${slot}.pub.der)
        if(is_test)
            set(test_keys TRUE)
            list(APPEND lines "Signing key ${slot}: the test key ${QUIBO_SIGNING_KEY${slot}} (trusted for a loopback host only)")
        else()
            list(APPEND lines "Signing key ${slot}: ${QUIBO_SIGNING_KEY${slot}}")
        endif()
    endforeach()
    if(test_keys AND NOT loopback)
        message(FATAL_ERROR
            "QUIBO_PRODUCT_HOST is ${QUIBO_PRODUCT_HOST}, but the build would trust a test key of tests/keys, "
            "whose private halves anyone can read. A release names both of its own public keys: "
            "-DQUIBO_SIGNING_KEY1=<1024-bit key, DER> and -DQUIBO_SIGNING_KEY2=<2048-bit key, DER>. "
            "A build for development and tests uses a loopback host (localhost or 127.0.0.1, with any port), "
            "for example -DQUIBO_PRODUCT_HOST=localhost.")
    endif()
    foreach(line ${lines})
        message(STATUS "${line}")
    endforeach()
endfunction()

quibo_check_product_settings()

# The bytes of a key file as a C array named name.
function(quibo_key_array out name file)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    set(${out} "constexpr unsigned char ${name}[] = {${bytes}};\n" PARENT_SCOPE)
endfunction()

# Gives target the product host and the signing keys: the host as the
# definition QUIBO_PRODUCT_HOST, the keys as the generated SigningKeys.inc.
# The compiler looks for the test keys in them again by itself
# (src/update/SignedPayload.cpp).
function(quibo_update_build_settings target)
    if(NOT TARGET ${target})
        return()
    endif()
    quibo_key_array(key1 kSigningKey1 ${QUIBO_SIGNING_KEY1})
    quibo_key_array(key2 kSigningKey2 ${QUIBO_SIGNING_KEY2})
    set(folder ${CMAKE_BINARY_DIR}/generated/${target})
    quibo_write_if_changed(${folder}/SigningKeys.inc
        "// Generated by cmake/ProductSettings.cmake from QUIBO_SIGNING_KEY1 and QUIBO_SIGNING_KEY2.\n${key1}${key2}")
    target_include_directories(${target} PRIVATE ${folder})
    target_compile_definitions(${target} PRIVATE QUIBO_PRODUCT_HOST="${QUIBO_PRODUCT_HOST}")
endfunction()
