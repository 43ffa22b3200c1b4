// CMake needs one source for a library whose folders are still empty.
