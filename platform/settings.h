// The persistent settings store: integers under string keys.
#pragma once
#include <string>

namespace sky {

namespace Settings {
int GetInt(const std::string& key, int defaultValue = 0);
// Writes only when the value differs from what is stored; durable once it returns (when the
// disk refuses it, the value is kept for the session and the write retried).
void SetInt(const std::string& key, int value);
// Stores `value` unless the stored value is higher: the rule for counters and best scores,
// which never go down whoever writes them, this game or another one on the same file.
void RaiseInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
// Tries at once to save writes the disk refused earlier (inside a Batch, writes are held until
// the batch ends). Never waits.
void Save();

// Groups the writes made during its lifetime into one transaction, so a crash keeps all
// of them or none.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};
}  // namespace Settings

}  // namespace sky
