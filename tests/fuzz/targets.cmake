# Fuzz targets, each with its committed seed folder tests/fuzz/seeds/<name>/.
