/*
 * Wraps one platform file, made in the constructor and named by the path given to it. Read, Write
 * and Size return 0 unless the file is open. After Close the file is discarded, so Open fails too,
 * while Delete and KeepCopy act on the name alone.
 */
#include "engine/platform/file_vx4.h"

#include "vxcore/file.h"

zK_File_Vx4::zK_File_Vx4(const std::string& path) : zK_File(path), file_(new VX40::TFile)
{
}

zK_File_Vx4::~zK_File_Vx4() = default;

bool zK_File_Vx4::Open(int mode)
{
    if (!file_)
        return false;
    return file_->Open(name_, PlatformMode(mode));
}

void zK_File_Vx4::Close()
{
    if (file_ && file_->IsValid())
        file_->Close();
    file_.reset();
}

uint32_t zK_File_Vx4::Write(const void* buffer, uint32_t bytes)
{
    return file_ && file_->IsValid() ? file_->Write(buffer, bytes) : 0;
}

uint32_t zK_File_Vx4::Read(void* buffer, uint32_t bytes)
{
    return file_ && file_->IsValid() ? file_->Read(buffer, bytes) : 0;
}

bool zK_File_Vx4::Delete()
{
    return VX40::TFile::DeleteFile(name_);
}

bool zK_File_Vx4::KeepCopy(const std::string& suffix)
{
    return VX40::TFile::KeepCopy(name_, suffix);
}

uint32_t zK_File_Vx4::Size()
{
    return file_ && file_->IsValid() ? file_->Size() : 0;
}
