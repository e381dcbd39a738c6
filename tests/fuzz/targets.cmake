# Fuzz targets, each with its committed seed folder tests/fuzz/seeds/<name>/.
hvr4_fuzz(base64 DEPS hvr4_core)
hvr4_fuzz(numbers DEPS hvr4_core)
hvr4_fuzz(file_names DEPS hvr4_core)
hvr4_fuzz(xml DEPS hvr4_core)
hvr4_fuzz(language_file DEPS hvr4_core)
hvr4_fuzz(signed_reader DEPS hvr4_core RUNS 2000)
hvr4_fuzz(user_file_reader DEPS hvr4_core)
hvr4_fuzz(archive_index DEPS hvr4_core)
