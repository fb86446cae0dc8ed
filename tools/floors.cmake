# The floors of the program's code, from the bottom. The build makes one
# library of each floor, linking only the floors under it, and the layering
# check (check_layers.cmake) holds every include to the same floors: an
# include that goes up fails both.
#
#   platform  the host layer: cells, keys, serial line, files, printer
#   records   program-wide records that every floor reads: the
#             configuration (config/), the codeplug record and the model table
#   ui        the toolkit: frame, forms, fields, messages, boxes, help, and
#             the printer primitives the help and every screen's F5 print with
#   modules   bus, radio, archive, editor and print logic; they draw no
#             screen of their own
#   screens   a file named *_screen or *_menu in any folder, and the whole of
#             setup/ and service/
#   shell     start-up, the main menu, shut-down
set(korvalis_floors platform records ui modules screens shell)
set(korvalis_floor_platform 0)
set(korvalis_floor_records 1)
set(korvalis_floor_ui 2)
set(korvalis_floor_modules 3)
set(korvalis_floor_screens 4)
set(korvalis_floor_shell 5)

# Every folder of the program and the floor its files are on.
set(korvalis_folders platform config ui bus archive radio editor print service setup shell)
set(korvalis_folder_floor_platform platform)
set(korvalis_folder_floor_config records)
set(korvalis_folder_floor_ui ui)
set(korvalis_folder_floor_bus modules)
set(korvalis_folder_floor_archive modules)
set(korvalis_folder_floor_radio modules)
set(korvalis_folder_floor_editor modules)
set(korvalis_folder_floor_print modules)
set(korvalis_folder_floor_service screens)
set(korvalis_folder_floor_setup screens)
set(korvalis_folder_floor_shell shell)

# Files on another floor than their folder's, each with its reason (the
# path without .h or .cpp, then the floor):
#  the codeplug record and the model table are records, read on every floor;
#  the help viewer and every screen's F5 print through the printer primitives.
set(korvalis_placed_files
  "editor/radio_config=records" "editor/model_table=records"
  "print/printer=ui" "print/screen_print=ui")

# The floor a file of korvalis_placed_files is placed on, or empty.
function(korvalis_placed_floor_of path out)
  get_filename_component(dir ${path} DIRECTORY)
  get_filename_component(name ${path} NAME_WE)
  set(${out} "" PARENT_SCOPE)
  foreach(entry ${korvalis_placed_files})
    if(entry MATCHES "^${dir}/${name}=(.*)$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The floor's name of a path relative to the source tree.
function(korvalis_floor_of path out)
  get_filename_component(name ${path} NAME_WE)
  korvalis_placed_floor_of(${path} placed)
  if(placed)
    set(${out} ${placed} PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[a-z]+" folder ${path})
  if(name MATCHES "_(screen|menu)$")
    set(${out} screens PARENT_SCOPE)
  else()
    set(${out} "${korvalis_folder_floor_${folder}}" PARENT_SCOPE)
  endif()
endfunction()

# The group a file counts in for the rule that two folders of one floor do
# not include each other both ways: its folder, or for a placed file the
# name of the floor it was placed on (the printer primitives count as ui).
function(korvalis_group_of path out)
  korvalis_placed_floor_of(${path} placed)
  if(placed)
    set(${out} ${placed} PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[a-z]+" folder ${path})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()
