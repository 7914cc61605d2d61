#pragma once
// Settings the data module loads from the OPTIONS row and the shared option files.

class TDataModuleSettings {
public:
    bool FontLarge = false;
    bool UseQuantity = false;
};
