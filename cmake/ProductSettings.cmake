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
    "RSA public key (1024 bits, DER SubjectPublicKeyInfo) that signs the MD5 digest of every download")
set(QUIBO_SIGNING_KEY2 ${CMAKE_SOURCE_DIR}/tests/keys/key2.pub.der CACHE FILEPATH
    "RSA public key (2048 bits, DER SubjectPublicKeyInfo) that signs the version-bound SHA-256 digest of every download")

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

# The DER element at byte offset of the key file's hex text: its tag (two
# hex digits), the byte offset of its content and the content's length.
function(quibo_der_element file hex offset out_tag out_content out_length)
    string(LENGTH "${hex}" digits)
    math(EXPR header "${offset} * 2")
    math(EXPR header_end "${header} + 4")
    if(header_end GREATER digits)
        message(FATAL_ERROR "${file} ends inside a DER element")
    endif()
    string(SUBSTRING "${hex}" ${header} 2 tag)
    math(EXPR at "${header} + 2")
    string(SUBSTRING "${hex}" ${at} 2 first)
    math(EXPR length "0x${first}")
    math(EXPR content "${offset} + 2")
    if(length GREATER 127)
        math(EXPR count "${length} - 128")
        if(count LESS 1 OR count GREATER 3)
            message(FATAL_ERROR "${file} holds a DER length of a form no key uses")
        endif()
        math(EXPR at "${at} + 2")
        math(EXPR long_end "${at} + ${count} * 2")
        if(long_end GREATER digits)
            message(FATAL_ERROR "${file} ends inside a DER element")
        endif()
        math(EXPR count_digits "${count} * 2")
        string(SUBSTRING "${hex}" ${at} ${count_digits} long_length)
        math(EXPR length "0x${long_length}")
        math(EXPR content "${content} + ${count}")
    endif()
    math(EXPR end "(${content} + ${length}) * 2")
    if(end GREATER digits)
        message(FATAL_ERROR "${file} ends inside a DER element")
    endif()
    set(${out_tag} ${tag} PARENT_SCOPE)
    set(${out_content} ${content} PARENT_SCOPE)
    set(${out_length} ${length} PARENT_SCOPE)
endfunction()

# The modulus of the RSA key in a DER SubjectPublicKeyInfo file, as hex
# digits without the sign byte: the bytes every DER form of the key (its
# PKCS#1 public key, its private key, ...) carries unchanged.
function(quibo_rsa_modulus out file)
    file(READ ${file} hex HEX)
    set(problem "${file} is no DER SubjectPublicKeyInfo of an RSA key")
    quibo_der_element(${file} "${hex}" 0 info_tag info info_length)
    quibo_der_element(${file} "${hex}" ${info} algorithm_tag algorithm algorithm_length)
    math(EXPR next "${algorithm} + ${algorithm_length}")
    quibo_der_element(${file} "${hex}" ${next} bits_tag bits bits_length)
    # The bit string's first byte counts its unused bits: none in a key.
    math(EXPR key "${bits} + 1")
    quibo_der_element(${file} "${hex}" ${key} key_tag key_content key_length)
    quibo_der_element(${file} "${hex}" ${key_content} modulus_tag modulus modulus_length)
    if(NOT info_tag STREQUAL "30" OR NOT algorithm_tag STREQUAL "30" OR NOT bits_tag STREQUAL "03" OR
       NOT key_tag STREQUAL "30" OR NOT modulus_tag STREQUAL "02" OR modulus_length LESS 64)
        message(FATAL_ERROR "${problem}")
    endif()
    math(EXPR start "${modulus} * 2")
    math(EXPR digits "${modulus_length} * 2")
    string(SUBSTRING "${hex}" ${start} ${digits} modulus_hex)
    string(REGEX REPLACE "^(00)+" "" modulus_hex "${modulus_hex}")
    set(${out} ${modulus_hex} PARENT_SCOPE)
endfunction()

# Whether the key file is a form of the test key in test_file: whether it
# holds that key's modulus, byte for byte. A modulus is 128 bytes or more
# that no other key shares, and every form the key loader takes (the
# SubjectPublicKeyInfo, the PKCS#1 public key, the private key) carries it,
# so a converted test key is still the test key.
function(quibo_is_test_key out file test_file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "signing key ${file} does not exist")
    endif()
    quibo_rsa_modulus(modulus ${test_file})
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

# Stops a configuration that would trust the test keys for a real host, and
# says which host and keys a build embeds. Sets QUIBO_EMBEDS_TEST_KEY.
function(quibo_check_product_settings)
    if(NOT QUIBO_PRODUCT_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
        message(FATAL_ERROR "QUIBO_PRODUCT_HOST must be a host name, optionally with \":port\": ${QUIBO_PRODUCT_HOST}")
    endif()
    quibo_is_loopback_host(loopback "${QUIBO_PRODUCT_HOST}")
    set(test_keys FALSE)
    set(lines "Product host: ${QUIBO_PRODUCT_HOST}")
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
    set(QUIBO_EMBEDS_TEST_KEY ${test_keys} PARENT_SCOPE)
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
# definition QUIBO_PRODUCT_HOST, the keys as the generated SigningKeys.inc,
# which also says whether it holds a test key, so that the compiler refuses
# such keys for a host the check above would have stopped.
function(quibo_update_build_settings target)
    if(NOT TARGET ${target})
        return()
    endif()
    quibo_key_array(key1 kSigningKey1 ${QUIBO_SIGNING_KEY1})
    quibo_key_array(key2 kSigningKey2 ${QUIBO_SIGNING_KEY2})
    if(QUIBO_EMBEDS_TEST_KEY)
        set(holds_test_key true)
    else()
        set(holds_test_key false)
    endif()
    set(folder ${CMAKE_BINARY_DIR}/generated/${target})
    quibo_write_if_changed(${folder}/SigningKeys.inc
        "// Generated by cmake/ProductSettings.cmake from QUIBO_SIGNING_KEY1 and QUIBO_SIGNING_KEY2.\n${key1}${key2}constexpr bool kSigningKeysHoldTestKey = ${holds_test_key};\n")
    target_include_directories(${target} PRIVATE ${folder})
    target_compile_definitions(${target} PRIVATE QUIBO_PRODUCT_HOST="${QUIBO_PRODUCT_HOST}")
endfunction()
