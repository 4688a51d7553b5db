/*
 * Makes a uniquely named folder with mkdtemp, which fills in the X's of a writable,
 * null-terminated buffer, and removes it in the destructor, where the error_code keeps a failed
 * removal from throwing.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace cm::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cm-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace cm::test
