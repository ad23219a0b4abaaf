#include "archive/HeaderWriter.hpp"

#include "archive/ArchiveReporter.hpp"
#include "archive/ReadLine.hpp"
#include "platform/RunFailed.hpp"

namespace korvo {

void writeIdentification(File& archive, char levelChar) {
    archive.writeText(std::string("korvo -") + levelChar + "\r\n");
}

bool storableName(const std::string& name, std::int64_t size) {
    if (name.find_first_of(std::string("\n\r\x1A", 3)) != std::string::npos) return false;
    return std::to_string(size).size() + 1 + name.size() <= kMaxLineBytes;
}

void writeHeaderLine(File& archive, const std::string& storedName, std::int64_t size, std::int64_t& total,
                     ArchiveReporter& report) {
    total += size;
    if (size < 0 || total > INT32_MAX) {
        report.sizesTooLarge();
        archive.writeText("-1\tError: over 2 GB\r\n");
        throw RunFailed{};
    }
    archive.writeText(std::to_string(size) + "\t" + storedName + "\r\n");
}

}  // namespace korvo
