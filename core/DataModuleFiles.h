#pragma once
// Local folders and the files and packages the data module exchanges with the server.

class TDataModuleFiles {
public:
};
