# Checks the build's rules for the product host and the signing keys: which
# configurations of the real source tree stop (keys the programs cannot
# load, private keys, and the test keys of tests/keys for any but a loopback
# host), that the test keys' moduli the compiler knows are those of
# tests/keys, and that the compiler itself refuses the test keys for a real
# host. Run by CTest as
#   cmake -DSOURCE=<source tree> -DSCRATCH=<scratch folder> -DCXX=<compiler>
#       -DCXX_STANDARD=<its standard option> -DINCLUDES=<dir|dir...>
#       -DDEFINITIONS=<definition|definition...> -P ProductSettingsCheck.cmake
# with the include folders and definitions of the library that compiles
# src/update/SignedPayload.cpp. Each configuration that passes the check is
# stopped by its toolchain file right after it, so nothing is detected or
# generated.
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
# So is the test key in the other public form the key loader takes, its
# PKCS#1 public key; its private key the loader takes as well.
foreach(slot 1 2)
    execute_process(COMMAND ${OPENSSL} rsa -pubin -inform DER -in ${SOURCE}/tests/keys/key${slot}.pub.der
            -RSAPublicKey_out -outform DER -out ${SCRATCH}/pkcs1-public${slot}.der
        COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
    execute_process(COMMAND ${OPENSSL} rsa -in ${SOURCE}/tests/keys/key${slot}.pem -traditional -outform DER
            -out ${SCRATCH}/private${slot}.der
        COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
endforeach()

# Files a release might name by mistake: the key pair as PEM text, the
# private key as DER (PKCS#1, as `openssl pkey -outform DER` writes it
# without -pubout, and PKCS#8), another kind of key, no key, and a key cut
# short or followed by more bytes.
execute_process(COMMAND ${OPENSSL} pkey -in ${SCRATCH}/release2.pem -pubout -out ${SCRATCH}/release2.pub.pem
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OPENSSL} pkey -in ${SCRATCH}/release1.pem -outform DER -out ${SCRATCH}/release1.der
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OPENSSL} pkcs8 -topk8 -nocrypt -in ${SCRATCH}/release2.pem -outform DER
        -out ${SCRATCH}/release2.p8.der
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OPENSSL} genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ${SCRATCH}/ec.pem
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OPENSSL} pkey -in ${SCRATCH}/ec.pem -pubout -outform DER -out ${SCRATCH}/ec.pub.der
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OPENSSL} req -new -x509 -key ${SCRATCH}/release2.pem -subj /CN=quibo.example -days 1
        -out ${SCRATCH}/release2.crt
    COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET ERROR_QUIET)
# A name with a blank, which the commands given must quote.
file(MAKE_DIRECTORY "${SCRATCH}/release keys")
file(COPY_FILE ${SCRATCH}/release1.pem "${SCRATCH}/release keys/key1.pem")
file(WRITE ${SCRATCH}/junk.der "This file holds no key at all.\n")
execute_process(COMMAND head -c 200 ${SCRATCH}/release2.pub.der OUTPUT_FILE ${SCRATCH}/cut.der
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND cat ${SCRATCH}/release1.pub.der ${SCRATCH}/junk.der OUTPUT_FILE ${SCRATCH}/trailing.der
    COMMAND_ERROR_IS_FATAL ANY)

set(failures 0)
set(case_number 0)
# check_case(<pass|stop> <product host> <expected text> [<-D setting>...])
# CMake wraps the lines of its messages, so texts are compared with every
# run of blanks and line ends as one blank. Leaves the output in case_log.
function(check_case outcome host expected)
    math(EXPR number "${case_number} + 1")
    set(case_number ${number} PARENT_SCOPE)
    set(binary ${SCRATCH}/case${number})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${binary} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${SCRATCH}/stop-toolchain.cmake -DQUIBO_PRODUCT_HOST=${host} ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(log "${out}${err}")
    set(case_log "${log}" PARENT_SCOPE)
    string(REGEX REPLACE "[ \n]+" " " flat "${log}")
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
        string(REGEX REPLACE "[ \n]+" " " text "${text}")
        string(FIND "${flat}" "${text}" found)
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

# Runs the openssl command that the output of the last case gives on a line
# of its own in a shell, as a release would paste it.
function(run_given_command)
    set(result "no such line")
    if(case_log MATCHES "\n   +(openssl [^\n]*)")
        execute_process(COMMAND sh -c "${CMAKE_MATCH_1}" RESULT_VARIABLE result ERROR_VARIABLE err)
    endif()
    if(NOT result EQUAL 0)
        math(EXPR count "${failures} + 1")
        set(failures ${count} PARENT_SCOPE)
        message("FAILED: the command given (${CMAKE_MATCH_1}) did not run: ${result} ${err}")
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
check_case(stop quibo.app "${named_keys}" ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/pkcs1-public2.der)
check_case(stop quibo.app "${named_keys}" -DQUIBO_SIGNING_KEY1=${SCRATCH}/pkcs1-public1.der ${own2})

# A key the programs cannot load, for any host, stops with a message that
# names the setting, the file and what it must be; a private key stops
# too, for the build would publish it.
set(must1 "It must be a 1024-bit RSA public key (128-byte modulus) in binary DER form: X.509 SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER writes it, or PKCS#1 RSAPublicKey.")
set(must2 "It must be a 2048-bit RSA public key (256-byte modulus) in binary DER form: X.509 SubjectPublicKeyInfo, as openssl pkey -pubout -outform DER writes it, or PKCS#1 RSAPublicKey.")
set(private "which holds a private key: the programs would carry it for anyone to read.")
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY1 is ${SCRATCH}/release2.pub.der, which holds an RSA public key of 2048 bits (256-byte modulus).;${must1}"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/release2.pub.der -DQUIBO_SIGNING_KEY2=${SCRATCH}/release1.pub.der)
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY2 is ${SCRATCH}/release1.pub.der, which holds an RSA public key of 1024 bits (128-byte modulus).;${must2}"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release1.pub.der)
check_case(stop localhost
    "QUIBO_SIGNING_KEY1 is ${SCRATCH}/junk.der, which holds no RSA key in DER form.;${must1}"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/junk.der)
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY2 is ${SCRATCH}/ec.pub.der, which holds no RSA key in DER form.;${must2}"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/ec.pub.der)
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY2 is ${SCRATCH}/cut.der, which ends inside its DER data: the file is cut short.;${must2}"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/cut.der)
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY1 is ${SCRATCH}/trailing.der, which holds more bytes after its DER key.;${must1}"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/trailing.der ${own2})
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY1 is ${SCRATCH}/missing.der, which does not exist.;${must1}"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/missing.der ${own2})
check_case(stop localhost "QUIBO_SIGNING_KEY1 is ${SCRATCH}/private1.der, ${private};${must1}"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/private1.der)
check_case(stop quibo.app "QUIBO_SIGNING_KEY2 is ${SCRATCH}/release2.p8.der, ${private};${must2}"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.p8.der)
# Where the file holds the key in another form, the message gives the
# command that writes the form needed; what it writes configures.
check_case(stop quibo.app "QUIBO_SIGNING_KEY1 is ${SCRATCH}/release1.der, ${private};${must1};Write its public key with
    openssl pkey -inform DER -in \"${SCRATCH}/release1.der\" -pubout -outform DER -out \"${SCRATCH}/release1.der.pub.der\""
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/release1.der ${own2})
run_given_command()
check_case(pass quibo.app "Signing key 1: ${SCRATCH}/release1.der.pub.der"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/release1.der.pub.der ${own2})
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY1 is ${SCRATCH}/release keys/key1.pem, a PEM text file (-----BEGIN PRIVATE KEY-----).;${must1};Convert it with
    openssl pkey -in \"${SCRATCH}/release keys/key1.pem\" -pubout -outform DER -out \"${SCRATCH}/release keys/key1.pem.der\""
    "-DQUIBO_SIGNING_KEY1=${SCRATCH}/release keys/key1.pem" ${own2})
run_given_command()
check_case(pass quibo.app "Signing key 1: ${SCRATCH}/release keys/key1.pem.der"
    "-DQUIBO_SIGNING_KEY1=${SCRATCH}/release keys/key1.pem.der" ${own2})
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY2 is ${SCRATCH}/release2.pub.pem, a PEM text file (-----BEGIN PUBLIC KEY-----).;${must2};Convert it with
    openssl pkey -pubin -in \"${SCRATCH}/release2.pub.pem\" -pubout -outform DER -out \"${SCRATCH}/release2.pub.pem.der\""
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.pub.pem)
run_given_command()
check_case(pass quibo.app "Signing key 2: ${SCRATCH}/release2.pub.pem.der"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.pub.pem.der)
check_case(stop quibo.app
    "QUIBO_SIGNING_KEY2 is ${SCRATCH}/release2.crt, a PEM text file (-----BEGIN CERTIFICATE-----).;${must2};Write its public key with
    openssl x509 -in \"${SCRATCH}/release2.crt\" -noout -pubkey | openssl pkey -pubin -outform DER -out \"${SCRATCH}/release2.crt.der\""
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.crt)
run_given_command()
check_case(pass quibo.app "Signing key 2: ${SCRATCH}/release2.crt.der"
    ${own1} -DQUIBO_SIGNING_KEY2=${SCRATCH}/release2.crt.der)

# A loopback host may use the test keys; a release names its host and both
# keys. Configure says which host and keys it embeds.
check_case(pass localhost "Product host: localhost;Signing key 1: the test key;Signing key 2: the test key")
check_case(pass LocalHost:8443 "Product host: LocalHost:8443")
check_case(pass 127.0.0.1:50000 "Product host: 127.0.0.1:50000")
check_case(pass localhost "Signing key 1: the test key ${SCRATCH}/pkcs1-public1.der;Signing key 2: the test key ${SCRATCH}/pkcs1-public2.der"
    -DQUIBO_SIGNING_KEY1=${SCRATCH}/pkcs1-public1.der -DQUIBO_SIGNING_KEY2=${SCRATCH}/pkcs1-public2.der)
check_case(pass quibo.app
    "Product host: quibo.app;Signing key 1: ${SCRATCH}/release1.pub.der;Signing key 2: ${SCRATCH}/release2.pub.der"
    ${own1} ${own2})

# The compiler knows the test keys by their moduli: they are those of the
# key files, as openssl reads them.
set(moduli)
if(EXISTS ${SOURCE}/src/update/TestSigningKeyModuli.h)
    file(READ ${SOURCE}/src/update/TestSigningKeyModuli.h moduli)
endif()
foreach(slot 1 2)
    execute_process(COMMAND ${OPENSSL} rsa -pubin -inform DER -in ${SOURCE}/tests/keys/key${slot}.pub.der
            -modulus -noout
        OUTPUT_VARIABLE expected OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^Modulus=" "" expected "${expected}")
    string(TOLOWER "${expected}" expected)
    set(committed)
    if(moduli MATCHES "kTestSigningKey${slot}Modulus\\[\\] = {([^}]*)}")
        string(REGEX REPLACE "0x|[, \n]" "" committed "${CMAKE_MATCH_1}")
    endif()
    if(committed STREQUAL expected)
        message("ok: kTestSigningKey${slot}Modulus is the modulus of tests/keys/key${slot}.pub.der")
    else()
        math(EXPR failures "${failures} + 1")
        message("FAILED: kTestSigningKey${slot}Modulus is \"${committed}\", "
            "but the modulus of tests/keys/key${slot}.pub.der is ${expected}")
    endif()
    math(EXPR case_number "${case_number} + 1")
endforeach()

# The compiler's own check: the signature verification compiled for a real
# host with keys written here, past the configuration's check, compiles
# with a release's keys only.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
list(FILTER definitions EXCLUDE REGEX "^QUIBO_PRODUCT_HOST=")
set(compile_flags ${CXX_STANDARD} -fsyntax-only "-DQUIBO_PRODUCT_HOST=\"quibo.app\"")
foreach(definition ${definitions})
    list(APPEND compile_flags -D${definition})
endforeach()
foreach(folder ${includes})
    # The build's own keys stay out of sight.
    if(NOT EXISTS ${folder}/SigningKeys.inc)
        list(APPEND compile_flags -I${folder})
    endif()
endforeach()
set(refusal "the test signing keys are trusted for a loopback QUIBO_PRODUCT_HOST only")

# check_compile(<pass|stop> <key 1 file> <key 2 file>)
function(check_compile outcome key1 key2)
    math(EXPR number "${case_number} + 1")
    set(case_number ${number} PARENT_SCOPE)
    set(folder ${SCRATCH}/compile${number})
    set(content)
    foreach(slot 1 2)
        file(READ ${key${slot}} hex HEX)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(APPEND content "constexpr unsigned char kSigningKey${slot}[] = {${bytes}};\n")
    endforeach()
    file(WRITE ${folder}/SigningKeys.inc "${content}")
    execute_process(COMMAND ${CXX} ${compile_flags} -iquote ${folder} ${SOURCE}/src/update/SignedPayload.cpp
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(log "${out}${err}")
    string(FIND "${log}" "${refusal}" refused)
    if(outcome STREQUAL "pass" AND result EQUAL 0)
        message("ok: compiled for quibo.app with ${key1} and ${key2}")
    elseif(outcome STREQUAL "stop" AND NOT result EQUAL 0 AND NOT refused EQUAL -1)
        message("ok: refused to compile for quibo.app with ${key1} and ${key2}")
    else()
        math(EXPR count "${failures} + 1")
        set(failures ${count} PARENT_SCOPE)
        message("FAILED: compiling for quibo.app with ${key1} and ${key2} should ${outcome} "
            "(with \"${refusal}\" if it stops):\n${log}")
    endif()
endfunction()

check_compile(stop ${SOURCE}/tests/keys/key1.pub.der ${SOURCE}/tests/keys/key2.pub.der)
check_compile(stop ${SCRATCH}/release1.pub.der ${SCRATCH}/pkcs1-public2.der)
check_compile(pass ${SCRATCH}/release1.pub.der ${SCRATCH}/release2.pub.der)

file(REMOVE_RECURSE ${SCRATCH})
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${case_number} checks failed")
endif()
