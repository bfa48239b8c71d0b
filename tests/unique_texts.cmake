# Every named constant of the program's headers has one home: two headers defining the same
# inline constant in one namespace make the linker keep either of them, so a window's label can
# end up in print. Fails naming each constant defined twice.
#   cmake -DROOT=<source folder> -P unique_texts.cmake
file(GLOB_RECURSE headers ${ROOT}/core/*.h ${ROOT}/app/*.h ${ROOT}/cli/*.h ${ROOT}/qtprint/*.h ${ROOT}/qtsound/*.h)
set(seen "")
set(twice "")
foreach(header ${headers})
  file(STRINGS ${header} lines REGEX "^inline constexpr [^=]* k[A-Za-z0-9_]+(\\[\\])? *=")
  foreach(line ${lines})
    string(REGEX MATCH "k[A-Za-z0-9_]+(\\[\\])? *=" name "${line}")
    string(REGEX REPLACE "(\\[\\])? *=$" "" name "${name}")
    file(RELATIVE_PATH where ${ROOT} ${header})
    if(DEFINED home_${name})
      list(APPEND twice "${name}: ${home_${name}} and ${where}")
    else()
      set(home_${name} ${where})
    endif()
  endforeach()
endforeach()
if(twice)
  list(JOIN twice "\n  " report)
  message(FATAL_ERROR "constants defined in two headers:\n  ${report}")
endif()
