// libFuzzer target for the key decoder: any byte stream decodes with progress and within bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool timed_out = false;
    while (!rest.empty()) {
        tamvedit::DecodedKey d = tamvedit::decode_key(rest, timed_out);
        if (d.status == tamvedit::DecodedKey::Status::need_more) {
            if (timed_out || rest.size() > 32) std::abort();
            timed_out = true;
            continue;
        }
        if (d.consumed == 0 || d.consumed > rest.size()) std::abort();
        if (d.status == tamvedit::DecodedKey::Status::key && (d.key <= 0 || d.key > 511)) std::abort();
        rest.remove_prefix(d.consumed);
        timed_out = false;
    }
    return 0;
}
