/*
 * Reserves the shared settings record, zero until something is stored.
 */
#include "engine/app_settings.h"

AppSettingsRecord AppSettings;
