// A folder the program cannot write into for the lifetime of the object, as a
// player's folder without write permission is: its mode loses every write bit
// and, when the tests run as the superuser (who writes anywhere), the calling
// thread gives up its rights to pass over file permissions until the object
// goes. Files already in the folder can still be read. The mode and the rights
// are put back afterwards, so the temporary folder can be removed.
#pragma once

#include <cstdint>
#include <filesystem>

class GxTestReadOnlyFolder {
public:
    explicit GxTestReadOnlyFolder(std::filesystem::path folder);
    ~GxTestReadOnlyFolder();
    GxTestReadOnlyFolder(const GxTestReadOnlyFolder&) = delete;
    GxTestReadOnlyFolder& operator=(const GxTestReadOnlyFolder&) = delete;

    // Whether creating a file in the folder now fails (checked by trying).
    bool Holds() const;

private:
    std::filesystem::path m_Folder;
    std::filesystem::perms m_Mode = std::filesystem::perms::none;
    uint32_t m_Effective[2] = {};  // the thread's effective rights before
    bool m_Dropped = false;
};
