// The persistent settings store: integers under string keys.
#pragma once
#include <string>

namespace sky {

namespace Settings {
int GetInt(const std::string& key, int defaultValue = 0);
// Writes only when the value differs from what is stored; durable once it returns.
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
// Flushes pending writes (inside a Batch they are held until the batch ends).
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
