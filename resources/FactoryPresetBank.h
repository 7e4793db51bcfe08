#pragma once

// The built-in factory preset bank: XML text of factoryPresetBankSize bytes (a NUL follows them).
extern const char* const factoryPresetBankData;
extern const int factoryPresetBankSize;
