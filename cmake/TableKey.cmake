# The raw SQLCipher key of the unit database for the table password and the salt the
# build gives the shipped file, so that opening that file skips the key derivation.
# Sets METRIVO_TABLE_KEY (64 hex digits). Computed at every configure, kept in no file of
# its own: like the password, it reaches only the compiler's command line.

set(METRIVO_DATABASE_SALT "4d9e0b7c21a85f36e07b9c14d2a6f85b" CACHE STRING
    "Salt (32 hex digits) of the shipped unit database; its key is computed at configure time")
if(NOT METRIVO_DATABASE_SALT MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "METRIVO_DATABASE_SALT must be 32 hex digits")
endif()
string(LENGTH "${METRIVO_DATABASE_SALT}" _salt_length)
if(NOT _salt_length EQUAL 32)
    message(FATAL_ERROR "METRIVO_DATABASE_SALT must be 32 hex digits")
endif()
string(TOLOWER "${METRIVO_DATABASE_SALT}" METRIVO_DATABASE_SALT_HEX)

find_package(OpenSSL REQUIRED COMPONENTS Crypto)
string(HEX "${METRIVO_TABLE_PASSWORD}" _password_hex)
try_run(_key_run _key_compile
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeriveTableKey.cpp
    LINK_LIBRARIES OpenSSL::Crypto
    COMPILE_OUTPUT_VARIABLE _key_compile_output
    RUN_OUTPUT_VARIABLE METRIVO_TABLE_KEY
    ARGS ${_password_hex} ${METRIVO_DATABASE_SALT_HEX})
if(NOT _key_compile OR NOT _key_run EQUAL 0 OR NOT METRIVO_TABLE_KEY MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "Cannot derive the unit database key:\n${_key_compile_output}")
endif()
unset(_key_run CACHE)
unset(_password_hex)
