#pragma once
// The three parts of the data generator. Each reads its sources under the assets
// folder and writes its output under the run folder; each throws
// std::runtime_error with a clear message on a bad source.

#include <string>

// Data/GraphicsMenu.dxg and Data/GraphicsMain.dxg (and, when asked, a contact sheet PNG).
void GeneratePictures(const std::string& assetsDir, const std::string& outDir,
                      const std::string& contactSheetPath);
// Data/Sound.dxw
void GenerateSounds(const std::string& assetsDir, const std::string& outDir);
// Music/1.xm, Music/2.xm, Music/3.xm
void GenerateMusic(const std::string& assetsDir, const std::string& outDir);
