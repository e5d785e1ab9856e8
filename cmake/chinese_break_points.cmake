# paiban_add_break_points(SOURCE OUTPUT): the Chinese manual page written with the break
# points groff needs, for the install (compress_docs.cmake) and for the Windows text of it
# (windows_text.cmake) alike.
#
# groff breaks a line only where there is a space or a break point, and Chinese has no
# spaces: the Chinese page's text lines get a break point (\:) between any two Chinese
# characters, after a closing mark (，。）) and before an opening one (（“), but none that
# would begin a line with a closing mark or end one with an opening mark. A line that ends
# with a full-width mark goes on without the space that a line end makes (\c), as Chinese
# puts none after its marks; where a font macro's text follows a closing mark so (.BR LC_ALL
# 、 then .B LC_CTYPE), the break point goes after the mark, since the macro line takes none.
# Requests, macro lines and the NAME section, which man's index reads, are left as they are
# otherwise. The source stays readable without either.
function(paiban_add_break_points source output)
  # Chinese characters and marks are three bytes in UTF-8: U+3000 to U+9FFF (lead byte E3
  # to E9), the full-width forms from U+FF00 (EF), and the quotation marks U+201C and
  # U+201D; the marks are U+3000 to U+303F (E3 80), the full-width forms and the quotation
  # marks.
  string(ASCII 226 e2)
  string(ASCII 227 e3)
  string(ASCII 233 e9)
  string(ASCII 239 ef)
  string(ASCII 128 x80)
  string(ASCII 156 x9c)
  string(ASCII 157 x9d)
  string(ASCII 188 xbc)
  string(ASCII 191 xbf)
  set(tail "[${x80}-${xbf}]")
  set(quote "${e2}${x80}[${x9c}${x9d}]")
  set(chinese "(([${e3}-${e9}]|${ef})${tail}${tail}|${quote})")
  set(mark "(${e3}${x80}${tail}|${ef}[${xbc}-${xbf}]${tail}|${quote})")
  set(closing ， 。 、 ： ； ！ ？ ） 》 」 』 】 ”)
  set(opening （ 《 「 『 【 “)

  file(READ "${source}" text)
  set(result "")
  set(goes_on FALSE)  # the line before ended with a mark after which a line may break
  set(in_name FALSE)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    if(line MATCHES "^\\.SH")
      set(in_name FALSE)
      if(line MATCHES "^\\.SH +\"?名称")
        set(in_name TRUE)
      endif()
    endif()
    if(goes_on AND line MATCHES "^\\.(B|I|BR|BI|IB|IR|RB|RI) +\"?${mark}?" AND NOT in_name)
      # Unless that text starts with a closing mark, which no line may begin with.
      list(FIND closing "${CMAKE_MATCH_2}" closing_first)
      if(closing_first EQUAL -1)
        string(REGEX REPLACE "\\\\c\n$" "\\\\:\\\\c\n" result "${result}")
      endif()
    endif()
    if(NOT line MATCHES "^[.']" AND NOT in_name)
      # A match takes two characters: one pass marks every other gap, the second the rest.
      foreach(pass 1 2)
        string(REGEX REPLACE "${chinese}${chinese}" "\\1\\\\:\\3" line "${line}")
      endforeach()
      foreach(character IN LISTS closing)
        string(REPLACE "${character}" "${character}\\:" line "${line}")
      endforeach()
      foreach(character IN LISTS opening)
        string(REPLACE "${character}" "\\:${character}" line "${line}")
      endforeach()
      if(goes_on)
        string(PREPEND line "\\:")
      endif()
      string(REGEX REPLACE "(\\\\:)+" "\\\\:" line "${line}")
      foreach(character IN LISTS closing)
        string(REPLACE "\\:${character}" "${character}" line "${line}")
      endforeach()
      foreach(character IN LISTS opening)
        string(REPLACE "${character}\\:" "${character}" line "${line}")
      endforeach()
      string(REPLACE " \\:" " " line "${line}")
      string(REPLACE "\\: " " " line "${line}")
      string(REGEX REPLACE "\\\\:$" "" line "${line}")
    endif()
    set(goes_on FALSE)
    if(line MATCHES "${mark}$" AND NOT line MATCHES "^\\.\\\\\"")
      set(goes_on TRUE)
      foreach(character IN LISTS opening)
        if(line MATCHES "${character}$")
          set(goes_on FALSE)
        endif()
      endforeach()
      string(APPEND line "\\c")
    endif()
    string(APPEND result "${line}\n")
  endwhile()
  file(REMOVE "${output}")
  file(WRITE "${output}" "${result}")
endfunction()
