// Keeps the closed-lid write-ahead record in the helper's state file, so that an override survives
// a crash of the helper and is undone at its next start. Root writes it: every step goes through a
// descriptor of the state folder, reached without following any link, so that whoever may rename a
// folder on the way can lead neither the record nor a temporary anywhere else.
#pragma once

#include "ClosedLid/SleepOverrideRecordStoring.h"
#include "HelperError.h"

#include <string>

namespace tarnel {

class FileRecordStore final : public SleepOverrideRecordStoring {
public:
    explicit FileRecordStore(std::string path);

    const std::string& path() const { return path_; }

    std::optional<SleepOverrideRecord> load() override;
    // Creates the folder when missing; replaces the file in one step, readable by its owner only.
    // No step follows a symbolic link on the way to the file, nor leaves a temporary behind.
    ClosedLidResult<void> save(const SleepOverrideRecord& record) override;
    ClosedLidResult<void> remove() override;

    HelperResult<void> saveFile(const SleepOverrideRecord& record);
    HelperResult<void> removeFile();

private:
    std::string path_;
    std::string folder_;
    std::string name_;
};

} // namespace tarnel
