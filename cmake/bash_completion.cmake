# The bash completion of riftlane and riftlane-show, made from their manual
# pages: the option letters and options of riftlane, and the options,
# commands and sections of riftlane-show, are the items the pages list, so
# a word the pages gain or lose is offered or not without a second list.

# The items of a page by heading: the word each tagged paragraph (.TP or
# .TQ) begins with, as it would be typed; with "N" after it in the page, the
# word is also listed as one that takes a number. Of the synopsis, the bold
# words before the match directory (SYNOPSIS) and after it (SYNOPSIS_AFTER),
# each line of it up to its .br.
function(riftlane_man_items page prefix)
  file(STRINGS ${page} lines)
  set(heading "")
  set(tagged FALSE)
  set(after_directory FALSE)
  set(last_bold "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\.SH (.*)$")
      string(REPLACE "\"" "" heading "${CMAKE_MATCH_1}")
      string(REPLACE " " "_" heading "${heading}")
      set(tagged FALSE)
      continue()
    endif()
    if(heading STREQUAL "SYNOPSIS")
      if(line STREQUAL ".br")
        set(after_directory FALSE)
      elseif(line MATCHES "^\\.I +match_directory")
        set(after_directory TRUE)
      elseif(line MATCHES "^\\.I +N$" AND NOT last_bold STREQUAL "")
        list(APPEND ${prefix}_NUMBERED "${last_bold}")
      endif()
      set(last_bold "")
    endif()
    # A bracket would join the elements of a CMake list: such words are
    # the synopsis's brackets only, never an item.
    if(line MATCHES "^\\.(B|BI|BR|RB) +([^][ ;]+)( .*)?$")
      string(REPLACE "\\-" "-" word "${CMAKE_MATCH_2}")
      set(rest "${CMAKE_MATCH_3}")
      if(tagged)
        list(APPEND ${prefix}_${heading} "${word}")
        if(rest MATCHES "\" N\"")
          list(APPEND ${prefix}_NUMBERED "${word}")
        endif()
        # ".BR \-\-help \", \" \-h": the spellings after the first.
        string(REGEX MATCHALL "\\\\-[-a-z\\\\]*" others "${rest}")
        foreach(other IN LISTS others)
          string(REPLACE "\\-" "-" other "${other}")
          list(APPEND ${prefix}_${heading} "${other}")
        endforeach()
      elseif(heading STREQUAL "SYNOPSIS" AND after_directory)
        list(APPEND ${prefix}_SYNOPSIS_AFTER "${word}")
        set(last_bold "${word}")
        if(rest MATCHES "\" N\"")
          list(APPEND ${prefix}_NUMBERED "${word}")
        endif()
      elseif(heading STREQUAL "SYNOPSIS")
        list(APPEND ${prefix}_SYNOPSIS "${word}")
      endif()
    endif()
    set(tagged FALSE)
    if(line MATCHES "^\\.T[PQ]$")
      set(tagged TRUE)
    endif()
  endforeach()
  foreach(list OPTIONS SECTIONS SYNOPSIS SYNOPSIS_AFTER NUMBERED)
    set(${prefix}_${list} "${${prefix}_${list}}" PARENT_SCOPE)
  endforeach()
endfunction()

set(man ${PROJECT_SOURCE_DIR}/man)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${man}/riftlane.1 ${man}/riftlane-show.1
             ${PROJECT_SOURCE_DIR}/packaging/bash-completion/riftlane.bash.in)

riftlane_man_items(${man}/riftlane.1 RIFTLANE)
set(RIFTLANE_LETTERS "")
set(RIFTLANE_LONG_OPTIONS "")
foreach(word IN LISTS RIFTLANE_OPTIONS)
  if(word MATCHES "^[a-z]$")
    list(APPEND RIFTLANE_LETTERS ${word})
  elseif(word MATCHES "^--[a-z]")
    list(APPEND RIFTLANE_LONG_OPTIONS ${word})
  endif()
endforeach()

riftlane_man_items(${man}/riftlane-show.1 SHOW)
# The sections are the page's SECTIONS and the words the synopsis puts
# after the match directory (map, race N).
set(items ${SHOW_SECTIONS} ${SHOW_SYNOPSIS_AFTER})
set(SHOW_SECTIONS "")
foreach(word IN LISTS items)
  if(word MATCHES "^[a-z]+$")
    list(APPEND SHOW_SECTIONS ${word})
  endif()
endforeach()
# A command is a word the synopsis puts before the match directory, other
# than the program (riftlane-show summary ...).
set(SHOW_COMMANDS "")
foreach(word IN LISTS SHOW_SYNOPSIS)
  if(word MATCHES "^[a-z]+$" AND NOT word IN_LIST SHOW_SECTIONS)
    list(APPEND SHOW_COMMANDS ${word})
  endif()
endforeach()
set(SHOW_NUMBER_WORDS ${SHOW_NUMBERED})

foreach(list RIFTLANE_LETTERS RIFTLANE_LONG_OPTIONS SHOW_OPTIONS SHOW_SECTIONS SHOW_COMMANDS
             SHOW_NUMBER_WORDS)
  list(REMOVE_DUPLICATES ${list})
  list(JOIN ${list} " " ${list})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/bash-completion/riftlane.bash.in
               ${PROJECT_BINARY_DIR}/riftlane.bash-completion @ONLY)
