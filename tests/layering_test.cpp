// The layering of the product folders, as the README's folder table states it: every
// include and every library link must be one the table allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"

namespace ce {
namespace {

namespace fs = std::filesystem;

// The target that holds the one header of app/ that the stages may include.
constexpr const char* encoderClassTarget = "encoder_class";

// One row of the table: a folder and what it builds on.
struct Layer {
    std::string folder;             // "decoding"
    std::set<std::string> folders;  // the folders it builds on
    std::set<std::string> headers;  // single headers of higher folders it may include
};

// The texts between backticks in cell.
std::vector<std::string> quotedIn(const std::string& cell) {
    std::vector<std::string> quoted;
    for (std::size_t open = cell.find('`'); open != std::string::npos;) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) {
            break;
        }
        quoted.push_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return quoted;
}

// The rows of the README's product table, bottom first.
std::vector<Layer> readTable(const std::string& readme) {
    std::vector<Layer> layers;
    std::istringstream lines(readme);
    std::string line;
    while (std::getline(lines, line) && line != "| Folder | Builds on | What is in it |") {
    }
    std::getline(lines, line);  // |---|---|---|
    while (std::getline(lines, line) && line.starts_with("|")) {
        const std::size_t second = line.find('|', 1);
        const std::size_t third = line.find('|', second + 1);
        const std::vector<std::string> folder = quotedIn(line.substr(1, second - 1));
        Layer layer;
        if (!folder.empty()) {
            layer.folder = folder.front();
            if (layer.folder.ends_with('/')) {
                layer.folder.pop_back();
            }
        }
        for (const std::string& name : quotedIn(line.substr(second + 1, third - second - 1))) {
            if (name.ends_with('/')) {
                layer.folders.insert(name.substr(0, name.size() - 1));
            } else {
                layer.headers.insert(name);
            }
        }
        layers.push_back(layer);
    }
    return layers;
}

const std::vector<Layer>& table() {
    static const std::vector<Layer> layers =
        readTable(test::readFile(fs::path(CE_SOURCE_DIR) / "README.md").value_or(""));
    return layers;
}

// The quoted includes of the file at path: "decoding/char_table.h" and the like.
std::vector<std::string> includesOf(const fs::path& path) {
    std::vector<std::string> includes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest(line);
        const auto skipSpaces = [&] {
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        };
        skipSpaces();
        if (!rest.starts_with('#')) {
            continue;
        }
        rest.remove_prefix(1);
        skipSpaces();
        if (!rest.starts_with("include")) {
            continue;
        }
        rest.remove_prefix(7);
        skipSpaces();
        const std::size_t close = rest.find('"', 1);
        if (rest.starts_with('"') && close != std::string_view::npos) {
            includes.emplace_back(rest.substr(1, close - 1));
        }
    }
    return includes;
}

// The folder an include names, before its first slash.
std::string folderOf(const std::string& include) {
    return include.substr(0, include.find('/'));
}

TEST(Layering, TheTableNamesEveryProductFolderBottomUp) {
    const auto& layers = table();
    ASSERT_FALSE(layers.empty()) << "README.md has no | Folder | Builds on | table";
    std::set<std::string> below;
    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.folder);
        EXPECT_TRUE(fs::is_directory(fs::path(CE_SOURCE_DIR) / layer.folder));
        for (const std::string& folder : layer.folders) {
            EXPECT_TRUE(below.contains(folder)) << folder << "/ is not a lower row of the table";
        }
        for (const std::string& header : layer.headers) {
            EXPECT_TRUE(fs::is_regular_file(fs::path(CE_SOURCE_DIR) / header)) << header;
            EXPECT_FALSE(below.contains(folderOf(header)))
                << header << " is in a lower folder: name the folder, not one header";
        }
        below.insert(layer.folder);
    }
}

TEST(Layering, EveryIncludeIsOneTheTableAllows) {
    for (const Layer& layer : table()) {
        for (const auto& entry : fs::directory_iterator(fs::path(CE_SOURCE_DIR) / layer.folder)) {
            const std::string name = entry.path().filename().string();
            if (!name.ends_with(".h") && !name.ends_with(".cpp")) {
                continue;
            }
            const std::string file = layer.folder + "/" + name;
            SCOPED_TRACE(file);
            for (const std::string& include : includesOf(entry.path())) {
                const std::string folder = folderOf(include);
                const bool allowed = folder == layer.folder || layer.folders.contains(folder) ||
                                     layer.headers.contains(include);
                EXPECT_TRUE(allowed) << file << " includes " << include << ", but " << layer.folder
                                     << "/ does not build on " << folder << "/";
            }
        }
    }
}

// The libraries each product library links, as CMake wrote them at configure time: one line
// "NAME: LIB;LIB;..." per library.
std::map<std::string, std::set<std::string>> readLinks() {
    std::map<std::string, std::set<std::string>> links;
    std::ifstream in(CE_LAYER_LINKS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        std::set<std::string>& linked = links[line.substr(0, colon)];
        std::istringstream names(line.substr(colon + 1));
        std::string name;
        while (std::getline(names, name, ';')) {
            name.erase(0, name.find_first_not_of(' '));
            linked.insert(name);
        }
    }
    return links;
}

TEST(Layering, EachLibraryLinksExactlyWhatTheTableSays) {
    const auto links = readLinks();
    ASSERT_FALSE(links.empty()) << CE_LAYER_LINKS_FILE;
    std::set<std::string> folders;
    for (const Layer& layer : table()) {
        folders.insert(layer.folder);
    }
    // Only the links between the product's own libraries count, not the warnings or the
    // system's libraries.
    const auto productLinks = [&](const std::string& library) {
        std::set<std::string> linked;
        for (const std::string& name : links.at(library)) {
            if (folders.contains(name) || name == encoderClassTarget) {
                linked.insert(name);
            }
        }
        return linked;
    };
    for (const Layer& layer : table()) {
        SCOPED_TRACE(layer.folder);
        ASSERT_TRUE(links.contains(layer.folder)) << "no library " << layer.folder;
        std::set<std::string> expected = layer.folders;
        for (const std::string& header : layer.headers) {
            EXPECT_EQ(header, "app/contract_encoder.h") << "no target holds this header alone";
            expected.insert(encoderClassTarget);
        }
        std::set<std::string> linked = productLinks(layer.folder);
        if (layer.folder == "app") {
            // app's own header, as a target of its own.
            EXPECT_TRUE(linked.erase(encoderClassTarget));
        }
        EXPECT_EQ(linked, expected);
    }
    // The header's target builds on no more than app/ itself does.
    const auto app = std::find_if(table().begin(), table().end(),
                                  [](const Layer& layer) { return layer.folder == "app"; });
    ASSERT_NE(app, table().end());
    for (const std::string& name : productLinks(encoderClassTarget)) {
        EXPECT_TRUE(app->folders.contains(name)) << encoderClassTarget << " links " << name;
    }
}

}  // namespace
}  // namespace ce
