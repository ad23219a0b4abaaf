// Build step: writes the C++ source of the dictionaries built into the
// program. Usage: embed-dictionaries OUTPUT.cpp [FILE.dic...]. Each file
// becomes an array holding its bytes exactly, and the table of them is sorted
// by file name (the name without its directory), the order in which the
// catalogue of a run lists them. Without files the table is empty.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Input {
    std::string name;
    std::string bytes;
};

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A string literal of `bytes`: printable ASCII as it is, everything else
// (and '"', '\\', '?') as a three-digit octal escape, which no following
// digit can extend.
std::string literal(const std::string& bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
            text.push_back(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", b);
            text += escape;
        }
    }
    return text + "\"";
}

// The bytes as adjacent string literals, a line per 64 input bytes.
void writeLiteral(std::ofstream& out, const std::string& bytes) {
    if (bytes.empty()) out << "    \"\"\n";
    for (std::size_t start = 0; start < bytes.size(); start += 64)
        out << "    " << literal(bytes.substr(start, 64)) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: embed-dictionaries OUTPUT.cpp [FILE.dic...]\n");
        return 2;
    }
    std::vector<Input> inputs;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "embed-dictionaries: cannot read %s\n", argv[i]);
            return 1;
        }
        inputs.push_back({baseName(argv[i]), std::string(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });

    const std::string outputPath = argv[1];
    const std::string temporary = outputPath + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << "// Written by the build from the files of TextFilter/; not to be edited.\n"
           "#include \"textfilter/BuiltInDictionary.hpp\"\n\nnamespace korvo {\n\nnamespace {\n";
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        out << "\n// " << inputs[k].name << ", " << inputs[k].bytes.size() << " bytes\n";
        out << "constexpr unsigned char kBytes" << k << "[] =\n";
        writeLiteral(out, inputs[k].bytes);
        out << "    ;\n";
    }
    out << "\n}  // namespace\n\nstd::span<const BuiltInDictionary> builtInDictionaries() {\n";
    if (inputs.empty()) {
        out << "    return {};\n";
    } else {
        out << "    static constexpr BuiltInDictionary kTable[] = {\n";
        for (std::size_t k = 0; k < inputs.size(); ++k)
            out << "        {" << literal(inputs[k].name) << ", {kBytes" << k << ", " << inputs[k].bytes.size()
                << "}},\n";
        out << "    };\n    return kTable;\n";
    }
    out << "}\n\n}  // namespace korvo\n";
    out.close();
    if (!out || std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::fprintf(stderr, "embed-dictionaries: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    return 0;
}
