// The picture part of the data generator: reads assets/pictures/index.txt,
// rasterises every SVG it names and writes the two picture lists, and on request
// a contact sheet of every picture.

#include "platform/dxg_format.h"
#include "tools/generators.h"
#include "tools/picture_contact_sheet.h"
#include "tools/picture_index.h"
#include "tools/picture_packing.h"
#include "tools/picture_raster.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// `rows` and `pictures` must be parallel, since a row decides whether the picture at its index
// goes in. The colour table is built from the chosen pictures alone, so each list gets its own.
void WriteList(const std::string& path, const std::vector<PictureIndexRow>& rows,
               const std::vector<PictureData>& pictures, bool (*inList)(const PictureIndexRow&)) {
    std::vector<PictureData> list;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (inList(rows[i])) list.push_back(pictures[i]);
    WriteDxgFile(path, list, BuildListColorTable(list));
}

} // namespace

void GeneratePictures(const std::string& assetsDir, const std::string& outDir,
                      const std::string& contactSheetPath) {
    const std::string picturesDir = assetsDir + "/pictures";
    const std::vector<PictureIndexRow> rows = ReadPictureIndex(picturesDir + "/index.txt");

    // Everything is rasterised before a folder or file is made, so a bad index or SVG stops the
    // run with earlier output untouched. Pictures keep the order of the rows, which the
    // index-based pairing below relies on.
    std::vector<PictureData> pictures;
    pictures.reserve(rows.size());
    for (const PictureIndexRow& row : rows)
        pictures.push_back(RasterisePicture(row, picturesDir));

    const std::string dataDir = outDir + "/Data";
    // With an error code the call does not throw for file system errors, so the message can name
    // the folder. A folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw std::runtime_error("cannot make the folder " + dataDir + ": " + ec.message());
    WriteList(dataDir + "/GraphicsMenu.dxg", rows, pictures, InMenuList);
    WriteList(dataDir + "/GraphicsMain.dxg", rows, pictures, InMainList);

    if (!contactSheetPath.empty()) {
        // The entries point into `rows` and `pictures`, which must not be resized or moved until
        // the sheet is written.
        std::vector<ContactSheetEntry> entries;
        for (std::size_t i = 0; i < rows.size(); ++i)
            entries.push_back({&rows[i], &pictures[i]});
        WriteContactSheet(contactSheetPath, entries);
    }
}
