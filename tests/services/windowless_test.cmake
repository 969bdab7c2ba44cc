cmake_minimum_required(VERSION 3.25)

# The services show nothing themselves: no class src/services declares is a widget,
# whether it derives from a Qt widget or from one of the tree's own widgets. A Qt base not named
# below as no widget counts as one, so a new base is looked at before it is let in.
# Run as: cmake -DSOURCE_DIR=<tree> -P windowless_test.cmake
set(no_widget_bases QObject QAbstractItemModel QAbstractListModel QAbstractTableModel QSortFilterProxyModel
                    QIdentityProxyModel QRunnable QThread QSyntaxHighlighter QValidator QTextObjectInterface
                    QUndoCommand)

# Every class the tree's headers declare with its bases, and those the services' own sources keep
# to themselves.
file(GLOB_RECURSE headers ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/services/*.cpp)
set(declared "")
foreach(header IN LISTS headers)
    file(READ ${header} text)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "(class|struct)[ \t\r\n]+[A-Za-z_][A-Za-z_0-9]*[ \t\r\n]+(final[ \t\r\n]+)?:[^:{;][^{;]*\\{"
                 found "${text}")
    foreach(declaration IN LISTS found)
        string(REGEX REPLACE "^(class|struct)[ \t\r\n]+([A-Za-z_0-9]+).*" "\\2" name "${declaration}")
        string(REGEX REPLACE "^[^:]*:([^{]*)\\{$" "\\1" bases "${declaration}")
        string(REGEX REPLACE "<[^>]*>" "" bases "${bases}")
        string(REGEX REPLACE "(public|protected|private|virtual|[ \t\r\n])" "" bases "${bases}")
        string(REGEX REPLACE "[A-Za-z_0-9]*::" "" bases "${bases}")
        set_property(GLOBAL PROPERTY "bases_${name}" "${bases}")
        set_property(GLOBAL PROPERTY "in_tree_${name}" ON)
        if(header MATCHES "/src/services/")
            list(APPEND declared ${name})
        endif()
    endforeach()
endforeach()

# The line of bases from `name` down to a Qt widget, or nothing when it is no widget.
function(widget_reason name out)
    get_property(in_tree GLOBAL PROPERTY "in_tree_${name}")
    if(NOT in_tree)
        if(name MATCHES "^Q" AND NOT name IN_LIST no_widget_bases)
            set(${out} "${name}" PARENT_SCOPE)
        else()
            set(${out} "" PARENT_SCOPE)
        endif()
        return()
    endif()
    get_property(bases GLOBAL PROPERTY "bases_${name}")
    string(REPLACE "," ";" bases "${bases}")
    foreach(base IN LISTS bases)
        widget_reason(${base} reason)
        if(reason)
            set(${out} "${name} -> ${reason}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(name IN LISTS declared)
    widget_reason(${name} reason)
    if(reason)
        list(APPEND faults "${reason}")
    endif()
endforeach()
if(NOT declared)
    message(FATAL_ERROR "no class with a base found in src/services: the search is broken")
endif()
if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "Windows in src/services (they belong in src/widgets or src/windows/common):\n${text}")
endif()
message(STATUS "no widget among ${declared}")
