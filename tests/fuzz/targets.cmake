# Fuzz targets, each with its committed seed folder tests/fuzz/seeds/<name>/.
hvr4_fuzz(base64 DEPS hvr4_core)
hvr4_fuzz(numbers DEPS hvr4_core)
hvr4_fuzz(file_names DEPS hvr4_core)
hvr4_fuzz(xml DEPS hvr4_core)
hvr4_fuzz(language_file DEPS hvr4_core)
hvr4_fuzz(signed_reader DEPS hvr4_core RUNS 2000)
hvr4_fuzz(user_file_reader DEPS hvr4_core)
hvr4_fuzz(archive_index DEPS hvr4_core)
hvr4_fuzz(hill_identity DEPS hvr4_hill)
hvr4_fuzz(hill_profile DEPS hvr4_hill RUNS 5000)
hvr4_fuzz(hill_record_reply DEPS hvr4_hill)
hvr4_fuzz(hill_file DEPS hvr4_hill RUNS 5000)
hvr4_fuzz(image_decoder DEPS hvr4_platform RUNS 5000)
hvr4_fuzz(wave_decoder DEPS hvr4_engine)
hvr4_fuzz(ogg_decoder DEPS hvr4_engine RUNS 5000)
hvr4_fuzz(model_reader DEPS hvr4_engine RUNS 5000)
hvr4_fuzz(settings_text DEPS hvr4_platform)
hvr4_fuzz(player_file DEPS hvr4_jumpers RUNS 5000)
hvr4_fuzz(jumper_files DEPS hvr4_jumpers)
hvr4_fuzz(submit_reply DEPS hvr4_jumpers RUNS 5000)
hvr4_fuzz(font_file DEPS hvr4_engine RUNS 3000)
hvr4_fuzz(edit_core DEPS hvr4_gui RUNS 3000)
# The edit fields load the generated sheet, fonts and sounds.
if(TARGET fuzz_edit_core)
  add_dependencies(fuzz_edit_core gen_sprites gen_font_default gen_gui_data)
endif()
# Bib files and texts through macro expansion and label drawing, with the
# archive's TrueType faces.
hvr4_fuzz(bib_labels DEPS hvr4_jumpers RUNS 3000)
if(TARGET fuzz_bib_labels)
  add_dependencies(fuzz_bib_labels gen_text_faces)
endif()
hvr4_fuzz(list_widgets DEPS hvr4_gui RUNS 3000)
if(TARGET fuzz_list_widgets)
  add_dependencies(fuzz_list_widgets gen_sprites gen_font_default gen_gui_data)
endif()
hvr4_fuzz(file_dialogs DEPS hvr4_gui RUNS 2000)
if(TARGET fuzz_file_dialogs)
  add_dependencies(fuzz_file_dialogs gen_sprites gen_font_default gen_gui_data)
endif()
hvr4_fuzz(hill_collision DEPS hvr4_jump RUNS 40)
# Jumps on a built-in hill of the program folder the build assembles.
hvr4_fuzz(jump_steps DEPS hvr4_jump RUNS 30)
if(TARGET fuzz_jump_steps)
  add_dependencies(fuzz_jump_steps hvr4_game_data)
endif()
hvr4_fuzz(hill_scenery DEPS hvr4_hill RUNS 3000)
# The jump view's scene of a custom hill and frames of a jump at rest, with
# the models, textures and sounds of the program folder.
hvr4_fuzz(jump_view DEPS hvr4_jump RUNS 20)
if(TARGET fuzz_jump_view)
  add_dependencies(fuzz_jump_view hvr4_game_data)
endif()
# The offline season's files through their readers and writers.
hvr4_fuzz(season_files DEPS hvr4_jumpers RUNS 5000)
# The general settings file through its reader and writer.
hvr4_fuzz(settings_file DEPS hvr4_frontend RUNS 5000)
# CPU jumper table images and jumps drawn from them.
hvr4_fuzz(cpu_table DEPS hvr4_competition RUNS 5000)
# HTTP replies cut into pieces through the client's reply reader.
hvr4_fuzz(http_reply DEPS hvr4_engine)
# The hill-list and CPU-table-list readers of the custom hills screen.
hvr4_fuzz(server_lists DEPS hvr4_hill)
hvr4_fuzz(record_replies DEPS hvr4_records)
# The season's standings file and its ranking histories.
hvr4_fuzz(season_standings DEPS hvr4_competition RUNS 5000)
# Whole individual and team runs played from bytes on the small built-in hill.
hvr4_fuzz(competition_run DEPS hvr4_competition RUNS 3000)
if(TARGET fuzz_competition_run)
  add_dependencies(fuzz_competition_run hvr4_game_data)
endif()
# The online connection's frames, the lobby login, the lobby's messages and
# its chat commands.
hvr4_fuzz(message_frames DEPS hvr4_online)
hvr4_fuzz(lobby_login DEPS hvr4_online RUNS 3000)
hvr4_fuzz(lobby_messages DEPS hvr4_online RUNS 2000)
hvr4_fuzz(chat_commands DEPS hvr4_online RUNS 2000)
foreach(target fuzz_lobby_messages fuzz_chat_commands)
  if(TARGET ${target})
    add_dependencies(${target} gen_sprites gen_font_default gen_gui_data)
  endif()
endforeach()
# Replay documents from users, downloads and online rooms: read, written and
# read again.
hvr4_fuzz(replay_reader DEPS hvr4_jump RUNS 5000)
# The cup-server screen's messages and the online rooms' snapshots with their
# screens.
hvr4_fuzz(cup_server_messages DEPS hvr4_online RUNS 2000)
hvr4_fuzz(room_snapshot DEPS hvr4_online RUNS 1000)
foreach(target fuzz_cup_server_messages fuzz_room_snapshot)
  if(TARGET ${target})
    add_dependencies(${target} gen_sprites gen_font_default gen_gui_data hvr4_game_data)
  endif()
endforeach()
# Without screens, on hills kept loaded: the rooms' models driven by messages
# with chat lines, and the online cup model played in any order.
hvr4_fuzz(room_messages DEPS hvr4_online)
hvr4_fuzz(online_model DEPS hvr4_online)
foreach(target fuzz_room_messages fuzz_online_model)
  if(TARGET ${target})
    add_dependencies(${target} hvr4_game_data)
  endif()
endforeach()
# The practice settings and the replay camera settings, read, written and
# read again.
hvr4_fuzz(practice_files DEPS hvr4_practice RUNS 3000)
# The online game's settings file, read, written and read again.
hvr4_fuzz(online_settings DEPS hvr4_online RUNS 5000)
# The participants screen on start lists made from bytes (damaged, unknown
# and repeated ids) with adds, removes, filters, drags, named loads and saves.
hvr4_fuzz(participants DEPS hvr4_competition RUNS 300)
# The individual sheets filled in every mode from runs played from bytes, and
# their exports.
hvr4_fuzz(result_sheets DEPS hvr4_competition RUNS 500)
foreach(target fuzz_participants fuzz_result_sheets)
  if(TARGET ${target})
    add_dependencies(${target} gen_sprites gen_font_default gen_gui_data hvr4_game_data)
  endif()
endforeach()
# The Runtime files under the season screen's continue checks.
hvr4_fuzz(season_screens DEPS hvr4_competition RUNS 3000)
# ... and the calendar editor and the competition setup on that calendar.
if(TARGET fuzz_season_screens)
  add_dependencies(fuzz_season_screens gen_sprites gen_font_default gen_gui_data hvr4_game_data)
endif()
# The team controller plays a team run of the bytes at delay 0 with hostile
# jumps entered between its stops; both sheets' reports keep their widths.
hvr4_fuzz(team_sheets DEPS hvr4_competition RUNS 60)
if(TARGET fuzz_team_sheets)
  add_dependencies(fuzz_team_sheets hvr4_game_data)
endif()
# The online rooms' list screens refreshed and every standings list exported
# after a snapshot and messages.
hvr4_fuzz(room_screens DEPS hvr4_online RUNS 500)
if(TARGET fuzz_room_screens)
  add_dependencies(fuzz_room_screens gen_sprites gen_font_default gen_gui_data hvr4_game_data)
endif()
