// The file wrapper on the platform: a platform file in the per-user space.
#pragma once

#include "engine/render/file.h"

#include <memory>

namespace VX40 {
class TFile;
}

class zK_File_Vx4 : public zK_File
{
public:
    explicit zK_File_Vx4(const std::string& path);
    ~zK_File_Vx4() override;

    bool Open(int mode) override;
    // Closes and discards the platform file; later calls do nothing.
    void Close() override;
    uint32_t Write(const void* buffer, uint32_t bytes) override;
    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Delete() override;
    uint32_t Size() override;
    bool KeepCopy(const std::string& suffix) override;

private:
    std::unique_ptr<VX40::TFile> file_;
};
