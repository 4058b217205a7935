// Keeps the closed-lid write-ahead record in the helper's state file, so that an override survives
// a crash of the helper and is undone at its next start.
#pragma once

#include "ClosedLid/SleepOverrideRecordStoring.h"
#include "HelperError.h"

#include <string>

namespace tarnel {

class FileRecordStore final : public SleepOverrideRecordStoring {
public:
    explicit FileRecordStore(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    std::optional<SleepOverrideRecord> load() override;
    // Creates the folder when missing; replaces the file in one step, readable by its owner only.
    ClosedLidResult<void> save(const SleepOverrideRecord& record) override;
    ClosedLidResult<void> remove() override;

    HelperResult<void> saveFile(const SleepOverrideRecord& record);
    HelperResult<void> removeFile();

private:
    std::string path_;
};

} // namespace tarnel
