# Configures the real source tree for product hosts and signing keys and
# checks which configurations stop: a build may embed the test keys of
# tests/keys only for a loopback host. Run by CTest as
#   cmake -DSOURCE=<source tree> -DSCRATCH=<scratch folder> -P ProductSettingsCheck.cmake
# Each configuration that passes the check is stopped by its toolchain file
# right after it, so nothing is detected or generated.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

set(stop_marker "toolchain reached: the product settings passed")
file(WRITE ${SCRATCH}/stop-toolchain.cmake "message(FATAL_ERROR \"${stop_marker}\")\n")

# A release's own key pair, made as a release makes one.
find_program(OPENSSL openssl REQUIRED)
foreach(pair "1;1024" "2;2048")
    list(GET pair 0 slot)
    list(GET pair 1 bits)
    execute_process(COMMAND ${OPENSSL} genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:${bits}
            -out ${SCRATCH}/release${slot}.pem
        COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND ${OPENSSL} pkey -in ${SCRATCH}/release${slot}.pem -pubout -outform DER
            -out ${SCRATCH}/release${slot}.pub.der
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(own1 -DQUIBO_SIGNING_KEY1=${SCRATCH}/release1.pub.der)
set(own2 -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.pub.der)
# The test key under another name is still the test key.
file(COPY_FILE ${SOURCE}/tests/keys/key2.pub.der ${SCRATCH}/copied2.pub.der)
set(copied2 -DQUIBO_SIGNING_KEY2=${SCRATCH}/copied2.pub.der)
# So is the test key in the other forms the key loader takes: its PKCS#1
# public key and its private key.
foreach(slot 1 2)
    execute_process(COMMAND ${OPENSSL} rsa -pubin -inform DER -in ${SOURCE}/tests/keys/key${slot}.pub.der
            -RSAPublicKey_out -outform DER -out ${SCRATCH}/pkcs1-public${slot}.der
        COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
    execute_process(COMMAND ${OPENSSL} rsa -in ${SOURCE}/tests/keys/key${slot}.pem -traditional -outform DER
            -out ${SCRATCH}/private${slot}.der
        COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
endforeach()

set(failures 0)
set(case_number 0)
# check_case(<pass|stop> <product host> <expected text> [<-D setting>...])
function(check_case outcome host expected)
    math(EXPR number "${case_number} + 1")
    set(case_number ${number} PARENT_SCOPE)
    set(binary ${SCRATCH}/case${number})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${binary} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${SCRATCH}/stop-toolchain.cmake -DQUIBO_PRODUCT_HOST=${host} ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(log "${out}${err}")
    set(problems)
    if(result EQUAL 0)
        list(APPEND problems "the configuration ended well, though the toolchain file always stops it")
    endif()
    string(FIND "${log}" "${stop_marker}" reached)
    if(outcome STREQUAL "pass" AND reached EQUAL -1)
        list(APPEND problems "the configuration stopped before its toolchain")
    elseif(outcome STREQUAL "stop" AND NOT reached EQUAL -1)
        list(APPEND problems "the configuration went on past the product settings")
    endif()
    foreach(text ${expected})
        string(FIND "${log}" "${text}" found)
        if(found EQUAL -1)
            list(APPEND problems "the output lacks \"${text}\"")
        endif()
    endforeach()
    if(problems)
        math(EXPR count "${failures} + 1")
        set(failures ${count} PARENT_SCOPE)
        string(REPLACE ";" "\n  " problems "${problems}")
        message("FAILED: host ${host} ${ARGN} should ${outcome}:\n  ${problems}\nOutput:\n${log}")
    else()
        message("ok: host ${host} ${ARGN}: ${outcome}")
    endif()
endfunction()

set(named_keys "QUIBO_SIGNING_KEY1;QUIBO_SIGNING_KEY2")

# A real host with the test keys, or with only one key of its own, stops
# with a message that names both settings.
check_case(stop quibo.app "quibo.app;${named_keys}")
check_case(stop quibo.app "${named_keys}" ${own1})
check_case(stop quibo.app:443 "${named_keys}" ${own2})
check_case(stop quibo.app "${named_keys}" ${own1} ${copied2})
check_case(stop 127.0.0.1.quibo.example "${named_keys}")
check_case(stop localhost.quibo.example "${named_keys}")
check_case(stop 127.0.0.2 "${named_keys}")
foreach(form pkcs1-public private)
    check_case(stop quibo.app "${named_keys}" ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/${form}2.der)
    check_case(stop quibo.app "${named_keys}" -DQUIBO_SIGNING_KEY1=${SCRATCH}/${form}1.der ${own2})
endforeach()

# A loopback host may use the test keys; a release names its host and both
# keys. Configure says which host and keys it embeds.
check_case(pass localhost "Product host: localhost;Signing key 1: the test key;Signing key 2: the test key")
check_case(pass LocalHost:8443 "Product host: LocalHost:8443")
check_case(pass 127.0.0.1:50000 "Product host: 127.0.0.1:50000")
check_case(pass localhost "Signing key 1: the test key ${SCRATCH}/private1.der;Signing key 2: the test key ${SCRATCH}/pkcs1-public2.der"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/private1.der -DQUIBO_SIGNING_KEY2=${SCRATCH}/pkcs1-public2.der)
check_case(pass quibo.app
    "Product host: quibo.app;Signing key 1: ${SCRATCH}/release1.pub.der;Signing key 2: ${SCRATCH}/release2.pub.der"
    ${own1} ${own2})

file(REMOVE_RECURSE ${SCRATCH})
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${case_number} configurations were handled wrongly")
endif()
