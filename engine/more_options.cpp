/*
 * Defines the one options record that the read and write jobs consult.
 */
#include "engine/more_options.h"

MoreOptionsRecord MoreOptions;
