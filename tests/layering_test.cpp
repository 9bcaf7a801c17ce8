// The layering of the product folders, as the README's folder table states it. The build shows
// each library only its own folder's headers and those of the libraries it links, so the
// compiler refuses most includes the table forbids. These tests hold what it cannot see: files
// this platform does not compile, includes that reach out through a relative path, the links
// themselves, links made through helper targets, and the include path each target is given.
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
constexpr const char* encoderClassHeader = "app/contract_encoder.h";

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

// The folder a path from the source root is in, before its first slash.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// One include directive: the name it gives, in quotes ("x") or in angle brackets (<x>).
struct Include {
    std::string name;
    bool quoted = false;
    bool operator==(const Include&) const = default;
};

// The includes of text in every form the preprocessor takes: #include, #include_next and
// #import, with spaces or none around the '#' and the name. An include of what a macro expands
// to is left out: the compiler checks it wherever it is built.
std::vector<Include> includesIn(const std::string& text) {
    std::vector<Include> includes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string_view rest(line);
        const auto skipSpaces = [&] {
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        };
        const auto take = [&](std::string_view word) {
            if (!rest.starts_with(word)) {
                return false;
            }
            rest.remove_prefix(word.size());
            return true;
        };
        skipSpaces();
        if (!take("#")) {
            continue;
        }
        skipSpaces();
        if (!take("include_next") && !take("include") && !take("import")) {
            continue;
        }
        skipSpaces();
        const bool quoted = rest.starts_with('"');
        if (!quoted && !rest.starts_with('<')) {
            continue;
        }
        const std::size_t close = rest.find(quoted ? '"' : '>', 1);
        if (close != std::string_view::npos) {
            includes.push_back({std::string(rest.substr(1, close - 1)), quoted});
        }
    }
    return includes;
}

// The file of the tree at root that an include in file (a path from root) names, as a path
// from root ("output/output_path.h"), or "" for a header from outside the tree. A quoted name
// is looked for beside the including file first, as the compiler does; a name whose first part
// is a folder of the tree is that folder's, in quotes or angle brackets.
std::string treeFileOf(const fs::path& root, const std::string& file, const Include& include) {
    if (include.quoted) {
        const fs::path beside = (fs::path(file).parent_path() / include.name).lexically_normal();
        if (fs::exists(root / beside)) {
            return beside.generic_string();
        }
    }
    const std::string folder = folderOf(include.name);
    const bool inFolder = folder.size() < include.name.size() && fs::is_directory(root / folder);
    if (!include.quoted && !inFolder) {
        return "";
    }
    return fs::path(include.name).lexically_normal().generic_string();
}

// Each include in the product folders under root, nested folders too and files of every
// kind, that the folder's row does not allow: one message per include, sorted.
std::vector<std::string> includeFaults(const fs::path& root, const std::vector<Layer>& layers) {
    std::vector<std::string> faults;
    for (const Layer& layer : layers) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer.folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string file = entry.path().lexically_relative(root).generic_string();
            for (const Include& include : includesIn(test::readFile(entry.path()).value_or(""))) {
                const std::string named = treeFileOf(root, file, include);
                const std::string folder = folderOf(named);
                if (named.empty() || folder == layer.folder || layer.folders.contains(folder) ||
                    layer.headers.contains(named)) {
                    continue;
                }
                if (folder == named) {
                    faults.push_back(file + " includes \"" + include.name +
                                     "\", which is not beside it and names no folder");
                } else {
                    faults.push_back(file + " includes " + named + ", but " + layer.folder +
                                     "/ does not build on " + folder + "/");
                }
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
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

TEST(Layering, IncludesAreReadInEveryForm) {
    const struct {
        const char* line;
        std::vector<Include> includes;
    } cases[] = {
        {"#include \"output/output_path.h\"", {{"output/output_path.h", true}}},
        {"#include <output/output_path.h>", {{"output/output_path.h", false}}},
        {"  #  include\t<output/output_path.h>  // why", {{"output/output_path.h", false}}},
        {"#include\"output/a.inc\"", {{"output/a.inc", true}}},
        {"#include_next <output/a.h>", {{"output/a.h", false}}},
        {"#import \"output/a.h\"", {{"output/a.h", true}}},
        {"#include OUTPUT_HEADER", {}},
        {"#define INCLUDE \"output/a.h\"", {}},
        {"// #include \"output/a.h\"", {}},
        {"#include \"output/a.h", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(includesIn(std::string(c.line) + "\n"), c.includes);
    }
}

// The four rows of a small tree: decoding/ builds on common/ and one header of app/.
std::vector<Layer> smallTable() {
    return {{"common", {}, {}},
            {"output", {"common"}, {}},
            {"app", {"common", "output"}, {}},
            {"decoding", {"common"}, {"app/contract_encoder.h"}}};
}

TEST(Layering, AnIncludeOfAFolderNotBuiltOnIsFoundInEveryFileAndForm) {
    const test::ScratchDirectory root;
    const std::map<std::string, std::string> files = {
        {"common/records.h", ""},
        {"output/output_path.h", "#include \"common/records.h\"\n"},
        {"app/contract_encoder.h", "#include \"output/output_path.h\"\n"},
        {"app/console.h", ""},
        {"decoding/char_table.h", ""},
        // What decoding/ may include: its own headers beside it, in subfolders or by the
        // folder's name, the folders it builds on, its one header of app/, and the system's.
        {"decoding/allowed.cpp",
         "#include \"char_table.h\"\n#include \"simd/x.h\"\n#include <decoding/char_table.h>\n"
         "#include \"common/records.h\"\n#include \"app/contract_encoder.h\"\n"
         "#include <vector>\n#include <format>\n#include <gtest/gtest.h>\n"},
        {"decoding/encode_char.cpp", "#include <output/output_path.h>\n"},
        {"decoding/simd/x.h", "#pragma once\n#include \"output/output_path.h\"\n"},
        {"decoding/tables.inc", "# include \"app/console.h\"\n"},
        {"decoding/read_windows.cpp", "#include \"../output/output_path.h\"\n"},
        {"decoding/simd/y.cpp", "#include \"../../app/console.h\"\n"},
        {"decoding/bare.cpp", "#include \"records.h\"\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((root / name).parent_path());
        test::writeFile(root / name, text);
    }
    EXPECT_EQ(includeFaults(root.path(), smallTable()),
              (std::vector<std::string>{
                  "decoding/bare.cpp includes \"records.h\", which is not beside it and names "
                  "no folder",
                  "decoding/encode_char.cpp includes output/output_path.h, but decoding/ does "
                  "not build on output/",
                  "decoding/read_windows.cpp includes output/output_path.h, but decoding/ does "
                  "not build on output/",
                  "decoding/simd/x.h includes output/output_path.h, but decoding/ does not "
                  "build on output/",
                  "decoding/simd/y.cpp includes app/console.h, but decoding/ does not build on "
                  "app/",
                  "decoding/tables.inc includes app/console.h, but decoding/ does not build on "
                  "app/",
              }));
}

TEST(Layering, EveryIncludeIsOneTheTableAllows) {
    ASSERT_FALSE(table().empty());
    EXPECT_EQ(includeFaults(CE_SOURCE_DIR, table()), std::vector<std::string>{});
}

// A target of the build: the folder of the source tree it is defined in, what it links and
// the folders on its include path (for a library without sources of its own, what it passes
// on to the targets that link it).
struct Target {
    std::string folder;
    std::vector<std::string> links;
    std::vector<std::string> includePath;
};
using Targets = std::map<std::string, Target>;

// Where the build puts the headers each library shows ("BUILD/include/decoding") and the
// generated headers of common/.
struct BuildFolders {
    std::string exposedHeaders;
    std::string generated;
};

// The targets as CMake wrote them at configure time: one line
// "NAME<tab>FOLDER<tab>LINK;LINK;...<tab>INCLUDE;INCLUDE;..." per target, its folder a full
// path.
Targets readTargets(const fs::path& file) {
    const auto split = [](const std::string& text, char separator) {
        std::vector<std::string> parts;
        std::istringstream in(text);
        std::string part;
        while (std::getline(in, part, separator)) {
            parts.push_back(part);
        }
        return parts;
    };
    Targets targets;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = split(line, '\t');
        fields.resize(4);
        targets[fields[0]] = {
            fs::path(fields[1]).lexically_relative(CE_SOURCE_DIR).generic_string(),
            split(fields[2], ';'), split(fields[3], ';')};
    }
    return targets;
}

// The product libraries that the target name links: directly, or through targets that are
// not product libraries (an INTERFACE target that links output, say) to any depth, whether the
// link passes on headers or is $<LINK_ONLY:...>.
std::set<std::string> productLinks(const Targets& targets, const std::string& name,
                                   const std::set<std::string>& libraries) {
    std::set<std::string> linked;
    std::set<std::string> followed = {name};
    std::vector<std::string> pending = {name};
    while (!pending.empty()) {
        const auto target = targets.find(pending.back());
        pending.pop_back();
        if (target == targets.end()) {
            continue;  // a library of the system
        }
        for (std::string link : target->second.links) {
            if (link.starts_with("$<LINK_ONLY:") && link.ends_with('>')) {
                link = link.substr(12, link.size() - 13);
            }
            if (libraries.contains(link)) {
                linked.insert(link);
            } else if (followed.insert(link).second) {
                pending.push_back(link);
            }
        }
    }
    return linked;
}

// Each link and each folder of an include path that the table does not allow, one message
// each: the library of a folder links exactly the folders of its row, and every target defined
// in a product folder links and sees the headers of no other library than those and the
// folder's own.
std::vector<std::string> linkFaults(const Targets& targets, const std::vector<Layer>& layers,
                                    const BuildFolders& build) {
    std::set<std::string> libraries = {encoderClassTarget};
    for (const Layer& layer : layers) {
        libraries.insert(layer.folder);
    }
    const auto libraryFolder = [](const std::string& library) {
        return library == encoderClassTarget ? std::string("app") : library;
    };
    std::vector<std::string> faults;
    for (const Layer& layer : layers) {
        if (!targets.contains(layer.folder)) {
            faults.push_back("no library " + layer.folder);
        }
        std::set<std::string> allowed = layer.folders;
        for (const std::string& header : layer.headers) {
            if (header == encoderClassHeader) {
                allowed.insert(encoderClassTarget);
            } else {
                faults.push_back(header + ": no target holds this header alone");
            }
        }
        for (const auto& [name, target] : targets) {
            if (target.folder != layer.folder) {
                continue;
            }
            // The header's target builds on no more than app/ itself does; the folder's other
            // targets may use its own libraries.
            std::set<std::string> mayUse = allowed;
            if (name != encoderClassTarget) {
                for (const std::string& library : libraries) {
                    if (libraryFolder(library) == layer.folder && library != name) {
                        mayUse.insert(library);
                    }
                }
            }
            const std::string builder =
                name == encoderClassTarget ? encoderClassHeader : layer.folder + "/";
            const std::set<std::string> linked = productLinks(targets, name, libraries);
            for (const std::string& library : linked) {
                if (!mayUse.contains(library)) {
                    faults.push_back(name + " links " + library + ", but " + builder +
                                     " does not build on " + libraryFolder(library) + "/");
                }
            }
            if (name == layer.folder) {
                for (const std::string& folder : layer.folders) {
                    if (!linked.contains(folder)) {
                        faults.push_back(name + " does not link " + folder +
                                         ", which the table says " + layer.folder + "/ builds on");
                    }
                }
            }
            mayUse.insert(name);
            for (const std::string& folder : target.includePath) {
                std::string library;
                if (folder == build.generated) {
                    library = "common";
                } else if (folder.starts_with(build.exposedHeaders + "/")) {
                    library = folder.substr(build.exposedHeaders.size() + 1);
                }
                if (library.empty()) {
                    faults.push_back(name + " has " + folder +
                                     " on its include path, which is no library's headers");
                } else if (!mayUse.contains(library)) {
                    faults.push_back(name + " sees the headers of " + library + ", but " + builder +
                                     " does not build on " + libraryFolder(library) + "/");
                }
            }
        }
    }
    return faults;
}

TEST(Layering, ALinkTheTableForbidsIsFoundThroughAnyTarget) {
    const BuildFolders build = {"/b/include", "/b/generated"};
    // The small tree as its CMake files build it.
    const Targets built = {
        {"common", {"common", {}, {"/b/include/common", "/b/generated"}}},
        {"output",
         {"output", {"common", "ce_warnings"}, {"/b/include/output", "/b/include/common"}}},
        {"encoder_class", {"app", {"common"}, {"/b/include/encoder_class", "/b/include/common"}}},
        {"app", {"app", {"encoder_class", "common", "output"}, {"/b/include/app"}}},
        {"contract-encoder", {"app", {"app"}, {"/b/include/app", "/b/include/encoder_class"}}},
        {"decoding", {"decoding", {"common", "encoder_class"}, {"/b/include/decoding"}}},
        {"ce_warnings", {"", {}, {}}},
    };
    const struct {
        const char* change;
        void (*apply)(Targets&);
        std::vector<std::string> faults;
    } cases[] = {
        {"none", [](Targets&) {}, {}},
        {"decoding links output through a helper INTERFACE target",
         [](Targets& t) {
             t["helper"] = {"decoding", {"output"}, {}};
             t["decoding"].links.push_back("helper");
         },
         {"decoding links output, but decoding/ does not build on output/",
          "helper links output, but decoding/ does not build on output/"}},
        {"decoding links output through two helpers outside, the last link-only",
         [](Targets& t) {
             t["helper"] = {"", {"ce_warnings", "deeper"}, {}};
             t["deeper"] = {"", {"$<LINK_ONLY:output>"}, {}};
             t["decoding"].links.push_back("helper");
         },
         {"decoding links output, but decoding/ does not build on output/"}},
        {"a program of decoding/ links app",
         [](Targets& t) {
             t["decode"] = {"decoding", {"decoding", "app"}, {}};
         },
         {"decode links app, but decoding/ does not build on app/"}},
        {"the header's target links app",
         [](Targets& t) { t["encoder_class"].links.push_back("app"); },
         {"encoder_class links app, but app/contract_encoder.h does not build on app/"}},
        {"decoding does not link common",
         [](Targets& t) { t["decoding"].links = {"encoder_class"}; },
         {"decoding does not link common, which the table says decoding/ builds on"}},
        {"decoding sees output's headers",
         [](Targets& t) { t["decoding"].includePath.push_back("/b/include/output"); },
         {"decoding sees the headers of output, but decoding/ does not build on output/"}},
        {"decoding has the source root on its include path",
         [](Targets& t) { t["decoding"].includePath.push_back("/src"); },
         {"decoding has /src on its include path, which is no library's headers"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Targets targets = built;
        c.apply(targets);
        EXPECT_EQ(linkFaults(targets, smallTable(), build), c.faults);
    }
}

TEST(Layering, EachTargetLinksAndSeesWhatTheTableSays) {
    const Targets targets = readTargets(CE_TARGETS_FILE);
    ASSERT_FALSE(targets.empty()) << CE_TARGETS_FILE;
    EXPECT_EQ(linkFaults(targets, table(), {CE_EXPOSED_HEADERS_DIR, CE_GENERATED_DIR}),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace ce
