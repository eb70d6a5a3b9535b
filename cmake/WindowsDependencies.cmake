# What the Windows build takes in place of the Debian packages of the Linux
# build (included by the top CMakeLists.txt when cross-building):
# - SQLite: the amalgamation made from Debian's own sqlite3 source package,
#   so that the Windows program reads SQLite files with the very version and
#   options of the Linux one (tools/windows/sqlite_amalgamation.sh makes it;
#   TABSCRIBE_SQLITE_AMALGAMATION names its folder);
# - CLI11: the header-only library of the libcli11-dev package, from a copy
#   of its headers (the host's include folder must not be searched whole);
# - ODBC: Windows' own driver manager, odbc32;
# - GoogleTest: built from the libgtest-dev sources with this toolchain.
set(TABSCRIBE_SQLITE_AMALGAMATION "" CACHE PATH "Folder with sqlite3.c and sqlite3.h")
if(NOT EXISTS "${TABSCRIBE_SQLITE_AMALGAMATION}/sqlite3.c")
  message(FATAL_ERROR "TABSCRIBE_SQLITE_AMALGAMATION must name a folder with sqlite3.c "
                      "(tools/windows/sqlite_amalgamation.sh makes it)")
endif()
add_library(tabscribe_sqlite3 STATIC ${TABSCRIBE_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(tabscribe_sqlite3 SYSTEM PUBLIC ${TABSCRIBE_SQLITE_AMALGAMATION})
# The options Debian builds its libsqlite3 with (debian/rules), so both
# programs read the same files the same way.
target_compile_definitions(tabscribe_sqlite3 PRIVATE
  SQLITE_SECURE_DELETE SQLITE_ENABLE_COLUMN_METADATA SQLITE_ENABLE_FTS3
  SQLITE_ENABLE_FTS3_PARENTHESIS SQLITE_ENABLE_RTREE=1 SQLITE_SOUNDEX=1
  SQLITE_ENABLE_UNLOCK_NOTIFY SQLITE_OMIT_LOOKASIDE=1 SQLITE_ENABLE_DBSTAT_VTAB
  SQLITE_ALLOW_ROWID_IN_VIEW SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  SQLITE_ENABLE_JSON1 SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_THREADSAFE=1 SQLITE_USE_URI=1 SQLITE_MAX_SCHEMA_RETRY=25
  SQLITE_ENABLE_STMTVTAB SQLITE_MAX_VARIABLE_NUMBER=250000)
add_library(SQLite::SQLite3 ALIAS tabscribe_sqlite3)

set(TABSCRIBE_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's header folder (libcli11-dev)")
file(COPY ${TABSCRIBE_CLI11_HEADERS} DESTINATION ${CMAKE_BINARY_DIR}/cli11/include)
add_library(tabscribe_cli11 INTERFACE)
target_include_directories(tabscribe_cli11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11/include)
add_library(CLI11::CLI11 ALIAS tabscribe_cli11)

add_library(tabscribe_odbc32 INTERFACE)
target_link_libraries(tabscribe_odbc32 INTERFACE odbc32)
add_library(ODBC::ODBC ALIAS tabscribe_odbc32)

if(TABSCRIBE_TESTS)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest) # googletest 1.11 and newer name them so itself
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
