// The help compiler: turns the readable help source into KORVALIS.HLP.
//
//   korvalis-helpc SOURCE OUTPUT
//
// A source that breaks the help file's limits (a page of more than 15
// lines, a line of more than 77 characters, ...) is refused with its file
// and line, and nothing is written. The output is replaced only when it
// has been written completely.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "ui/help_file.h"

namespace {

int refuse(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT\n", argc > 0 ? argv[0] : "korvalis-helpc");
        return 2;
    }
    const std::string source_name = argv[1];
    const std::filesystem::path output = argv[2];

    std::ifstream in(source_name, std::ios::binary);
    if (!in) return refuse(source_name, "cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return refuse(source_name, "cannot be read");

    const ui::HelpSource source = ui::parse_help_source(text);
    if (source.error) {
        const std::string where =
            source.error->line > 0 ? source_name + ":" + std::to_string(source.error->line) : source_name;
        return refuse(where, source.error->message);
    }
    const std::vector<uint8_t> bytes = ui::encode_help_file(source.topics);

    std::filesystem::path temporary = output;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return refuse(output.string(), "cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return refuse(output.string(), "cannot be written");
    }
    return 0;
}
