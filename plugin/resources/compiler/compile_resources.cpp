// Turns the module's one resource source (resources.json and the image files beside it) into
// what a Windows module carries: a resource script for the resource compiler, the property list
// as its exact bytes, and cursor files.
//
//   compile_resources RESOURCES.json IMAGE_DIR OUT_DIR
//
// writes OUT_DIR/curvewright.rc, OUT_DIR/pipl.bin and OUT_DIR/cursors/<number>.cur. Exit code 1
// with a message naming the file and the entry when the source is not what it should be.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A four-character code is stored as the 32-bit integer 'abcd' in the module's (little-endian)
// byte order, so its characters appear reversed in the file.
uint32_t FourCharCode(const std::string& code, const std::string& where) {
    if (code.size() != 4) throw SourceError(where + ": \"" + code + "\" is not a four-character code");
    uint32_t value = 0;
    for (const char c : code) value = (value << 8) | static_cast<uint8_t>(c);
    return value;
}

void PadToFour(Bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// A zero-terminated string padded with zeros to whole 32-bit words.
Bytes PaddedString(const std::string& text) {
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    PadToFour(data);
    return data;
}

// The host's property list: a 16-bit 1, version 0, the count, then each property as vendor, key,
// id 0, data length, and the data padded to whole words.
Bytes PropertyList(const json& list) {
    Bytes out;
    PutU16(out, 1);
    PutU32(out, 0);
    PutU32(out, list.at("countField").get<uint32_t>());
    for (const json& property : list.at("properties")) {
        const std::string key = property.at("key").get<std::string>();
        const std::string where = "propertyList." + key;
        Bytes data;
        if (property.contains("code")) {
            PutU32(data, FourCharCode(property["code"].get<std::string>(), where));
        } else if (property.contains("int32")) {
            PutU32(data, static_cast<uint32_t>(property["int32"].get<int32_t>()));
        } else if (property.contains("string")) {
            data = PaddedString(property["string"].get<std::string>());
        } else if (property.contains("entries")) {
            for (const json& entry : property["entries"]) {
                Bytes name = PaddedString(entry.at("name").get<std::string>());
                while (name.size() < 8) name.push_back(0);
                data.insert(data.end(), name.begin(), name.end());
                PutU32(data, entry.at("version").get<uint32_t>());
            }
        } else {
            throw SourceError(where + ": no code, int32, string or entries");
        }
        PutU32(out, FourCharCode(property.at("vendor").get<std::string>(), where));
        PutU32(out, FourCharCode(key, where));
        PutU32(out, 0);
        PutU32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// ---- cursors -----------------------------------------------------------------------------------

constexpr int kCursorSize = 32;

// A 32 by 32 cursor file holding one image: the PNG file itself when there is one (as modern
// systems read them), else a plain crosshair drawn here so that every cursor number exists.
Bytes CursorFile(const fs::path& png, int hotX, int hotY) {
    Bytes image;
    if (fs::exists(png)) {
        std::ifstream in(png, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        constexpr int kCentre = kCursorSize / 2;
        hotX = kCentre;
        hotY = kCentre;
        PutU32(image, 40);  // BITMAPINFOHEADER
        PutU32(image, kCursorSize);
        PutU32(image, kCursorSize * 2);  // colour image and mask
        PutU16(image, 1);
        PutU16(image, 32);
        for (int i = 0; i < 6; ++i) PutU32(image, 0);
        // Rows bottom-up, BGRA: a black cross with a white outline.
        auto on = [&](int x, int y, int width) {
            return (std::abs(x - kCentre) <= width && std::abs(y - kCentre) <= 10) ||
                   (std::abs(y - kCentre) <= width && std::abs(x - kCentre) <= 10);
        };
        for (int row = kCursorSize - 1; row >= 0; --row) {
            for (int x = 0; x < kCursorSize; ++x) {
                const bool black = on(x, row, 0);
                const bool white = !black && on(x, row, 1);
                const uint8_t level = white ? 255 : 0;
                const uint8_t alpha = black || white ? 255 : 0;
                image.insert(image.end(), {level, level, level, alpha});
            }
        }
        // The AND mask: opaque where drawn, one bit per pixel, rows of whole words.
        for (int row = kCursorSize - 1; row >= 0; --row) {
            for (int word = 0; word < kCursorSize / 8; ++word) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (!on(word * 8 + bit, row, 1)) bits |= static_cast<uint8_t>(0x80 >> bit);
                image.push_back(bits);
            }
        }
    }
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 2);  // a cursor
    PutU16(out, 1);
    out.push_back(kCursorSize);
    out.push_back(kCursorSize);
    out.push_back(0);
    out.push_back(0);
    PutU16(out, static_cast<uint16_t>(hotX));
    PutU16(out, static_cast<uint16_t>(hotY));
    PutU32(out, static_cast<uint32_t>(image.size()));
    PutU32(out, 22);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// ---- the resource script -----------------------------------------------------------------------

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string PathText(const fs::path& path) { return Quoted(path.generic_string()); }

std::string Rect(const json& rect) {
    return std::to_string(rect.at(0).get<int>()) + ", " + std::to_string(rect.at(1).get<int>()) + ", " +
           std::to_string(rect.at(2).get<int>()) + ", " + std::to_string(rect.at(3).get<int>());
}

std::string DialogItem(const json& item, int& lastRadioGroup, const std::string& where) {
    const std::string kind = item.at("kind").get<std::string>();
    const std::string text = item.value("text", std::string());
    const std::string id = std::to_string(item.at("id").get<int>());
    const std::string rect = Rect(item.at("rect"));
    if (kind == "default-button") return "  DEFPUSHBUTTON " + Quoted(text) + ", " + id + ", " + rect;
    if (kind == "button") return "  PUSHBUTTON " + Quoted(text) + ", " + id + ", " + rect;
    if (kind == "static") return "  LTEXT " + Quoted(text) + ", " + id + ", " + rect;
    if (kind == "group") return "  GROUPBOX " + Quoted(text) + ", " + id + ", " + rect;
    if (kind == "number" || kind == "text") return "  EDITTEXT " + id + ", " + rect + ", ES_AUTOHSCROLL";
    if (kind == "checkbox") return "  AUTOCHECKBOX " + Quoted(text) + ", " + id + ", " + rect;
    if (kind == "radio") {
        // The first button of each group starts a new tab group.
        const int group = item.value("group", 0);
        const bool first = group != lastRadioGroup;
        lastRadioGroup = group;
        return "  AUTORADIOBUTTON " + Quoted(text) + ", " + id + ", " + rect + (first ? ", WS_GROUP" : "");
    }
    if (kind == "picture") {
        return "  CONTROL " + Quoted(text) + ", " + id + ", \"Static\", SS_BITMAP, " + rect;
    }
    throw SourceError(where + ": unknown item kind \"" + kind + "\"");
}

std::string Script(const json& root, const fs::path& imageDir, const fs::path& outDir) {
    std::string rc =
        "// Generated from resources.json; do not edit.\n#include <windows.h>\n#pragma code_page(65001)\n\n";
    const json& list = root.at("propertyList");
    rc += std::to_string(list.at("number").get<int>()) + " PIPL " + PathText(outDir / "pipl.bin") + "\n\n";
    for (const auto& [number, dialog] : root.at("dialogs").items()) {
        const std::string where = "dialogs." + number;
        const json& size = dialog.at("size");
        rc += number + " DIALOGEX 0, 0, " + std::to_string(size.at(0).get<int>()) + ", " +
              std::to_string(size.at(1).get<int>()) + "\n";
        rc += "STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU\n";
        rc += "CAPTION " + Quoted(dialog.at("title").get<std::string>()) + "\n";
        rc += "FONT 8, \"MS Shell Dlg\"\nBEGIN\n";
        int lastRadioGroup = -1;
        for (const json& item : dialog.at("items")) rc += DialogItem(item, lastRadioGroup, where) + "\n";
        rc += "END\n\n";
    }
    for (const auto& [number, cursor] : root.at("cursors").items()) {
        rc += number + " CURSOR " + PathText(outDir / "cursors" / (number + ".cur")) + "\n";
    }
    // Images that are not drawn yet are left out; the numbers stay reserved in the source.
    for (const char* section : {"icons", "pictures"}) {
        if (!root.contains(section)) continue;
        for (const auto& [number, file] : root[section].items()) {
            const fs::path image = imageDir / file.get<std::string>();
            if (fs::exists(image)) rc += number + " PNGI " + PathText(fs::absolute(image)) + "\n";
        }
    }
    return rc;
}

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SourceError(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: compile_resources RESOURCES.json IMAGE_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path imageDir = argv[2];
    const fs::path outDir = argv[3];
    try {
        std::ifstream in(source);
        if (!in) throw SourceError("cannot read");
        const json root = json::parse(in);
        fs::create_directories(outDir / "cursors");
        Write(outDir / "pipl.bin", PropertyList(root.at("propertyList")));
        for (const auto& [number, cursor] : root.at("cursors").items()) {
            const json& hotspot = cursor.at("hotspot");
            Write(outDir / "cursors" / (number + ".cur"),
                  CursorFile(imageDir / cursor.at("file").get<std::string>(), hotspot.at(0).get<int>(),
                             hotspot.at(1).get<int>()));
        }
        const std::string rc = Script(root, imageDir, fs::absolute(outDir));
        Write(outDir / "curvewright.rc", Bytes(rc.begin(), rc.end()));
    } catch (const std::exception& error) {
        std::cerr << "compile_resources: " << source.string() << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
