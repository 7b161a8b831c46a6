/*
 * Turns protocol messages into MessagePack bytes and back. A message travels as one array: its
 * position in the variant comes first, then its fields in the order Tie gives. Encoding visits the
 * variant and sends each field through the Write overload for its type. Decoding checks the size,
 * unpacks into a per-thread zone under limits, and has Reader convert the fields with type and
 * range checks before the result is handed over. Both ends must agree on the order of the
 * variant's alternatives, since that order is the type number.
 */
#include "net/Codec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <msgpack.hpp>
#include <tuple>
#include <type_traits>

namespace net {

using namespace protocol;

namespace {

// Each message's fields in wire order. One list serves both writing and reading.
template <class M>
auto Tie(M& m) {
    using T = std::remove_const_t<M>;
    // The const is stripped so that one branch matches both a message being written and one being
    // read. The tuple holds references into m, so m must outlive it; for a const message they are
    // const. Changing the order or number of fields in a branch changes the wire format for both
    // directions at once.
    if constexpr (std::is_same_v<T, Hello>)
        return std::tie(m.protocolVersion, m.applicationId, m.gameVersion, m.region);
    else if constexpr (std::is_same_v<T, JoinRandomRoom>)
        return std::tie(m.expected, m.expectedMaxPlayers);
    else if constexpr (std::is_same_v<T, CreateRoom>)
        return std::tie(m.maxPlayers, m.properties, m.lobbyKeys, m.isVisible, m.isOpen);
    else if constexpr (std::is_same_v<T, SetRoomFlags> || std::is_same_v<T, RoomFlagsChanged>)
        return std::tie(m.isOpen, m.isVisible);
    else if constexpr (std::is_same_v<T, Instantiate>)
        return std::tie(m.resource, m.position, m.rotation, m.roomOwned, m.viewIds);
    else if constexpr (std::is_same_v<T, DestroyObject> || std::is_same_v<T, ObjectDestroyed>)
        return std::tie(m.viewId);
    else if constexpr (std::is_same_v<T, CallRpc>)
        return std::tie(m.viewId, m.method, m.args, m.buffered);
    else if constexpr (std::is_same_v<T, SendStream>)
        return std::tie(m.entries);
    else if constexpr (std::is_same_v<T, Ping>)
        return std::tie(m.token);
    else if constexpr (std::is_same_v<T, ClaimSeat>)
        return std::tie(m.ticket);
    else if constexpr (std::is_same_v<T, MoveToHost>)
        return std::tie(m.port, m.ticket, m.host);
    else if constexpr (std::is_same_v<T, Pong>)
        return std::tie(m.token, m.serverMicros, m.streamsPerSecond);
    else if constexpr (std::is_same_v<T, Welcome>)
        return std::tie(m.region);
    else if constexpr (std::is_same_v<T, JoinLobby> || std::is_same_v<T, LobbyJoined>)
        return std::tie();
    else if constexpr (std::is_same_v<T, JoinRandomFailed> || std::is_same_v<T, CreateRoomFailed>)
        return std::tie(m.code, m.message);
    else if constexpr (std::is_same_v<T, RoomJoined>)
        return std::tie(m.name, m.localActor, m.masterActor, m.maxPlayers, m.isOpen, m.isVisible,
                        m.properties, m.actors, m.streamPhaseMicros);
    else if constexpr (std::is_same_v<T, PlayerEntered> || std::is_same_v<T, PlayerLeft> ||
                       std::is_same_v<T, MasterChanged>)
        return std::tie(m.actor);
    else if constexpr (std::is_same_v<T, ObjectCreated>)
        return std::tie(m.creator, m.owner, m.resource, m.position, m.rotation, m.viewIds);
    else if constexpr (std::is_same_v<T, RpcReceived>)
        return std::tie(m.sender, m.viewId, m.method, m.args);
    else if constexpr (std::is_same_v<T, StreamReceived>)
        return std::tie(m.sender, m.entries);
    else {
        // A message type that no branch above names stops the build here.
        static_assert(std::is_same_v<T, Goodbye>, "message without a field list");
        return std::tie(m.reason, m.text);
    }
}

// --- writing ---------------------------------------------------------------------------------

struct ByteSink {
    // Borrowed, not owned: the buffer must outlive the sink. Writes go to the end of whatever it
    // already holds.
    Bytes& bytes;
    void write(const char* data, size_t size) {
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(data),
                     reinterpret_cast<const uint8_t*>(data) + size);
    }
};
// msgpack's own float packing turns whole numbers into integers, which would make 2.0f arrive as
// an int; floats are therefore always written in the 32-bit float form here.
class Packer {
  public:
    // Both members refer to the caller's sink, so it must outlive the Packer. The arrow operator
    // reaches msgpack's packer for the other types, while floats go around it straight into the
    // same sink, which keeps the bytes in call order.
    explicit Packer(ByteSink& sink) : sink_(sink), packer_(sink) {}
    msgpack::packer<ByteSink>* operator->() { return &packer_; }
    void pack_float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // 0xca is MessagePack's marker for a 32-bit float, and the bits follow with the highest
        // byte first. For 1.0f, whose bits are 0x3f800000, this writes ca 3f 80 00 00.
        const char out[5] = {char(0xca), char(bits >> 24), char(bits >> 16), char(bits >> 8),
                             char(bits)};
        sink_.write(out, sizeof out);
    }

  private:
    ByteSink& sink_;
    msgpack::packer<ByteSink> packer_;
};

// The Write overloads are chosen by the field's C++ type. The integer ones use msgpack's shortest
// form, so an int32_t of 5 takes a single byte and its declared width is not sent; Reader::Integer
// therefore checks the range against the type it fills.
void Write(Packer& p, bool v) {
    v ? p->pack_true() : p->pack_false();
}
void Write(Packer& p, uint8_t v) {
    p->pack_uint8(v);
}
void Write(Packer& p, int16_t v) {
    p->pack_int16(v);
}
void Write(Packer& p, int32_t v) {
    p->pack_int32(v);
}
void Write(Packer& p, uint16_t v) {
    p->pack_uint16(v);
}
void Write(Packer& p, uint32_t v) {
    p->pack_uint32(v);
}
void Write(Packer& p, uint64_t v) {
    p->pack_uint64(v);
}
void Write(Packer& p, float v) {
    p.pack_float(v);
}
void Write(Packer& p, const std::string& v) {
    // The header carries the length in bytes, and the body follows without a terminator.
    p->pack_str(static_cast<uint32_t>(v.size()));
    p->pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
}
void Write(Packer& p, const engine::Vector3& v) {
    // The array length is what tells a vector from a quaternion when either is sent inside a
    // Value, so it must stay 3 here and 4 below.
    p->pack_array(3);
    for (int i = 0; i < 3; ++i) p.pack_float(v[i]);
}
void Write(Packer& p, const engine::Quaternion& q) {
    p->pack_array(4);
    // The order x, y, z, w must match the Read overload for quaternions.
    p.pack_float(q.x);
    p.pack_float(q.y);
    p.pack_float(q.z);
    p.pack_float(q.w);
}
void Write(Packer& p, const Value& v) {
    // Nothing is written to say which alternative is held; the reader works it out from the
    // encoded type.
    std::visit([&](const auto& alternative) { Write(p, alternative); }, v);
}
void Write(Packer& p, const StreamEntry& e);
template <class T>
void Write(Packer& p, const std::vector<T>& list) {
    p->pack_array(static_cast<uint32_t>(list.size()));
    for (const T& item : list) Write(p, item);
}
void Write(Packer& p, const Properties& props) {
    p->pack_map(static_cast<uint32_t>(props.size()));
    for (const auto& [key, value] : props) {
        Write(p, key);
        Write(p, value);
    }
}
void Write(Packer& p, const StreamEntry& e) {
    p->pack_array(2);
    Write(p, e.viewId);
    Write(p, e.values);
}

template <class Variant>
void EncodeVariant(const Variant& message, Bytes& bytes) {
    // Dropping earlier contents means a reused buffer holds exactly one message afterwards, as the
    // decoder refuses trailing bytes.
    bytes.clear();
    ByteSink sink{bytes};
    Packer p(sink);
    std::visit(
        [&](const auto& m) {
            auto fields = Tie(m);
            // The type number counts as an element: Ping has one field and makes an array of two,
            // and JoinLobby has none and makes an array of one.
            p->pack_array(static_cast<uint32_t>(1 + std::tuple_size_v<decltype(fields)>));
            p->pack_uint8(static_cast<uint8_t>(message.index()));
            // A fold over the comma operator runs left to right, which puts the fields on the wire
            // in Tie's order.
            std::apply([&](const auto&... field) { (Write(p, field), ...); }, fields);
        },
        message);
}

// --- reading ---------------------------------------------------------------------------------

struct DecodeError {
    // Not derived from std::exception, so DecodeVariant catches it separately and passes this text
    // on without the "malformed encoding" prefix.
    std::string what;
};

class Reader {
  public:
    // Keeps a reference, so the limits must outlive the Reader.
    explicit Reader(const DecodeLimits& limits) : limits_(limits) {}

    void Read(const msgpack::object& o, bool& v) {
        Expect(o.type == msgpack::type::BOOLEAN, "a boolean");
        v = o.via.boolean;
    }
    void Read(const msgpack::object& o, uint8_t& v) { v = Integer<uint8_t>(o); }
    void Read(const msgpack::object& o, int16_t& v) { v = Integer<int16_t>(o); }
    void Read(const msgpack::object& o, int32_t& v) { v = Integer<int32_t>(o); }
    void Read(const msgpack::object& o, uint16_t& v) { v = Integer<uint16_t>(o); }
    void Read(const msgpack::object& o, uint32_t& v) { v = Integer<uint32_t>(o); }
    void Read(const msgpack::object& o, uint64_t& v) { v = Integer<uint64_t>(o); }
    void Read(const msgpack::object& o, float& v) {
        Expect(o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64, "a float");
        // msgpack holds both float widths in f64, so one cast serves both. An integer is refused
        // above, which is why Packer must not let a whole float go out as one.
        v = static_cast<float>(o.via.f64);
    }
    void Read(const msgpack::object& o, std::string& v) {
        Expect(o.type == msgpack::type::STR, "a string");
        if (o.via.str.size > limits_.maxStringBytes) Fail("a string is longer than allowed");
        // Copied out by length, because the encoded text has no terminator and the parsed object
        // goes away when the zone is emptied.
        v.assign(o.via.str.ptr, o.via.str.size);
    }
    void Read(const msgpack::object& o, engine::Vector3& v) {
        Expect(o.type == msgpack::type::ARRAY && o.via.array.size == 3, "a 3-vector");
        for (int i = 0; i < 3; ++i) Read(o.via.array.ptr[i], v[i]);
    }
    void Read(const msgpack::object& o, engine::Quaternion& q) {
        Expect(o.type == msgpack::type::ARRAY && o.via.array.size == 4, "a quaternion");
        Read(o.via.array.ptr[0], q.x);
        Read(o.via.array.ptr[1], q.y);
        Read(o.via.array.ptr[2], q.z);
        Read(o.via.array.ptr[3], q.w);
    }
    // Picks the alternative from the encoded type, and for arrays from the length: 3 makes a
    // vector, 4 a quaternion. Other lengths, booleans, nil and maps reach the Fail at the end.
    void Read(const msgpack::object& o, Value& v) {
        switch (o.type) {
            case msgpack::type::POSITIVE_INTEGER:
            case msgpack::type::NEGATIVE_INTEGER:
                // An integer in a Value is always read as int32_t, so 3000000000 is refused here
                // although a uint32_t field would take it.
                v = Integer<int32_t>(o);
                return;
            case msgpack::type::FLOAT32:
            case msgpack::type::FLOAT64:
                v = static_cast<float>(o.via.f64);
                return;
            case msgpack::type::STR: {
                std::string s;
                Read(o, s);
                v = std::move(s);
                return;
            }
            case msgpack::type::ARRAY:
                if (o.via.array.size == 3) {
                    engine::Vector3 vec;
                    Read(o, vec);
                    v = vec;
                    return;
                }
                if (o.via.array.size == 4) {
                    engine::Quaternion q;
                    Read(o, q);
                    v = q;
                    return;
                }
                break;
            default:
                break;
        }
        Fail("a value is of no known kind");
    }
    void Read(const msgpack::object& o, StreamEntry& e) {
        Expect(o.type == msgpack::type::ARRAY && o.via.array.size == 2, "a stream entry");
        Read(o.via.array.ptr[0], e.viewId);
        Read(o.via.array.ptr[1], e.values);
    }
    void Read(const msgpack::object& o, std::vector<Value>& list) {
        // ReadList calls back into the Read overload for the element type, so nested lists are
        // checked level by level, each against its own limit.
        ReadList(o, list, limits_.maxValues, "values");
    }
    void Read(const msgpack::object& o, std::vector<StreamEntry>& list) {
        ReadList(o, list, limits_.maxStreamEntries, "stream entries");
    }
    void Read(const msgpack::object& o, std::vector<std::string>& list) {
        ReadList(o, list, limits_.maxValues, "keys");
    }
    // View ids and actor numbers; the message checks its own tighter count.
    void Read(const msgpack::object& o, std::vector<int32_t>& list) {
        // The type alone doesn't tell view ids from actors, so the larger limit applies. With
        // ServerMessageLimits that is 1024: a list of 300 actors passes here and is refused by
        // CheckCounts, whose limit is 255.
        ReadList(o, list, std::max(limits_.maxViewsPerObject, limits_.maxActors), "numbers");
    }
    void Read(const msgpack::object& o, Properties& props) {
        Expect(o.type == msgpack::type::MAP, "a property map");
        if (o.via.map.size > limits_.maxValues) Fail("more properties than allowed");
        // Must come first: an entry left over from before would make emplace below report a
        // duplicate.
        props.clear();
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            std::string key;
            Read(o.via.map.ptr[i].key, key);
            Value value;
            Read(o.via.map.ptr[i].val, value);
            // MessagePack allows a key to repeat. emplace would keep the first value and return
            // false, and that result turns the whole message down.
            if (!props.emplace(std::move(key), std::move(value)).second)
                Fail("a property key appears twice");
        }
    }

    // Leaves the decode from any depth; DecodeVariant catches it. Because it is marked noreturn,
    // Integer can end in a Fail without returning a value.
    [[noreturn]] void Fail(std::string what) { throw DecodeError{std::move(what)}; }

    const DecodeLimits& limits() const { return limits_; }

  private:
    void Expect(bool ok, const char* what) {
        if (!ok) Fail(std::string("expected ") + what);
    }
    template <class T>
    T Integer(const msgpack::object& o) {
        // Non-negative numbers arrive as POSITIVE_INTEGER, so the upper bound is tested here and
        // the lower one in the next branch. For uint8_t, 255 passes and 256 falls through to the
        // range error. For an unsigned T the negative branch is empty, so -1 gets the same error.
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            if (o.via.u64 <= static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return static_cast<T>(o.via.u64);
        } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            if constexpr (std::is_signed_v<T>)
                if (o.via.i64 >= static_cast<int64_t>(std::numeric_limits<T>::min()))
                    return static_cast<T>(o.via.i64);
        } else {
            Fail("expected an integer");
        }
        Fail("an integer is out of range");
    }
    template <class T>
    void ReadList(const msgpack::object& o, std::vector<T>& list, size_t max, const char* what) {
        Expect(o.type == msgpack::type::ARRAY, "a list");
        if (o.via.array.size > max) Fail(std::string("more ") + what + " than allowed");
        // The count has been checked against max by now, so it bounds this allocation. Old
        // elements are replaced with fresh ones, which the loop then fills in place.
        list.assign(o.via.array.size, T{});
        for (uint32_t i = 0; i < o.via.array.size; ++i) Read(o.via.array.ptr[i], list[i]);
    }

    const DecodeLimits& limits_;
};

// Counts the generic field readers cannot know.
void CheckCounts(Reader& r, const Instantiate& m) {
    // ReadList accepts an empty list, so the lower bound of one view is enforced here.
    if (m.viewIds.empty() || m.viewIds.size() > r.limits().maxViewsPerObject)
        r.Fail("an object needs between 1 and the allowed number of views");
}
void CheckCounts(Reader& r, const ObjectCreated& m) {
    if (m.viewIds.empty() || m.viewIds.size() > r.limits().maxViewsPerObject)
        r.Fail("an object needs between 1 and the allowed number of views");
}
void CheckCounts(Reader& r, const RoomJoined& m) {
    if (m.actors.size() > r.limits().maxActors) r.Fail("more players than allowed");
    // The phase is an offset within a second, so 0 up to kMicrosPerSecond - 1 is accepted and
    // kMicrosPerSecond itself is not.
    if (m.streamPhaseMicros >= kMicrosPerSecond) r.Fail("a stream phase beyond one second");
}
void CheckCounts(Reader& r, const Pong& m) {
    if (m.serverMicros >= kMicrosPerSecond) r.Fail("a server clock beyond one second");
}
// Takes the messages with no extra rule. Overload resolution prefers the non-template functions
// above for their own types, so a new rule needs just another such overload.
void CheckCounts(Reader&, const auto&) {}

template <class Variant, size_t I = 0>
void ReadAlternative(Reader& r, size_t index, const msgpack::object_array& fields, Variant& out) {
    if constexpr (I < std::variant_size_v<Variant>) {
        if (index != I) return ReadAlternative<Variant, I + 1>(r, index, fields, out);
        std::variant_alternative_t<I, Variant> message;
        auto tied = Tie(message);
        constexpr size_t count = std::tuple_size_v<decltype(tied)>;
        // The count must match exactly, with 1 added for the type number. A peer whose version of
        // a message has one field more or less is therefore refused, not read in part.
        if (fields.size != 1 + count) r.Fail("wrong number of fields");
        // Element 0 is the type number, so field F sits at 1 + F. The fold reads the fields in
        // Tie's order and stops at the first that throws.
        [&]<size_t... F>(std::index_sequence<F...>) {
            (r.Read(fields.ptr[1 + F], std::get<F>(tied)), ...);
        }
        (std::make_index_sequence<count>{});
        CheckCounts(r, message);
        // Assigned after every check has passed, so a failed decode leaves the caller's out as it
        // was.
        out = std::move(message);
    } else {
        r.Fail("unknown message type");
    }
}

// Shared by both directions. On failure it returns false with the reason in error; on success
// error is left untouched.
template <class Variant>
bool DecodeVariant(std::span<const uint8_t> bytes, const DecodeLimits& limits, Variant& out,
                   std::string& error) {
    if (bytes.empty()) {
        error = "empty message";
        return false;
    }
    if (bytes.size() > limits.maxMessageBytes) {
        error = "message of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                std::to_string(limits.maxMessageBytes);
        return false;
    }
    // The parser allocates for a container before reading its elements, so its own limits must
    // already stop a forged length: none may exceed what a valid message can hold.
    size_t maxArray = std::max({limits.maxValues, limits.maxStreamEntries, limits.maxViewsPerObject,
                                limits.maxActors, size_t{16}});
    // The limits are, in order, array, map, string, binary, extension and depth. No message uses
    // binary or extension data, so those are 0. The deepest valid nesting is five: message, stream
    // entries, one entry, its values, and a vector among them. The 16 in maxArray leaves room for
    // the message's own array even under small limits; the longest, RoomJoined, has nine fields
    // and the type number.
    msgpack::unpack_limit unpackLimit(maxArray, limits.maxValues, limits.maxStringBytes, 0, 0, 6);
    // One zone per thread, emptied after every message: a fresh one would allocate (and free)
    // a large first chunk for each message, and a server decodes tens of thousands a second.
    thread_local msgpack::zone zone;
    // Empties the zone on every way out, including the error returns and the handlers below. The
    // parsed objects live in the zone, so whatever is kept must have been copied into the message
    // by then.
    struct Emptied {
        ~Emptied() { zone.clear(); }
    } emptied;
    try {
        size_t offset = 0;
        msgpack::object root = msgpack::unpack(zone, reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size(), offset, nullptr, nullptr, unpackLimit);
        // unpack stops after one complete object and moves offset past it, so a difference means
        // that more bytes follow.
        if (offset != bytes.size()) {
            error = "trailing bytes after the message";
            return false;
        }
        Reader reader(limits);
        if (root.type != msgpack::type::ARRAY || root.via.array.size == 0)
            reader.Fail("a message must be a non-empty array");
        uint8_t index = 0;
        // Read as a uint8_t, the same width it is written with, so a type number above 255 already
        // fails as out of range.
        reader.Read(root.via.array.ptr[0], index);
        ReadAlternative(reader, index, root.via.array, out);
        return true;
    } catch (const DecodeError& e) {
        error = e.what;
    } catch (const std::exception& e) {
        error = std::string("malformed encoding: ") + e.what();
    }
    return false;
}

// Looks the name up by the variant's index, so names must follow the order of its alternatives. An
// index past the list gives "?", and so does a variant left valueless by an exception.
template <class Variant>
const char* NameOf(const Variant& message, std::initializer_list<const char*> names) {
    static_assert(sizeof(Variant) > 0);
    return message.index() < names.size() ? names.begin()[message.index()] : "?";
}

}  // namespace

// Under these numbers a message may take 1048576 bytes and a string 65536, and the largest array
// the parser accepts is 4096, set by the stream entries.
DecodeLimits ServerMessageLimits() {
    DecodeLimits limits;
    limits.maxMessageBytes = 1 << 20;
    limits.maxStringBytes = 1 << 16;
    limits.maxValues = 1024;
    limits.maxStreamEntries = 4096;
    limits.maxViewsPerObject = 1024;
    limits.maxActors = 255;
    return limits;
}

Bytes Encode(const ClientMessage& message) {
    Bytes bytes;
    // Just a starting capacity; the buffer is still empty and grows for longer messages.
    bytes.reserve(64);
    EncodeVariant(message, bytes);
    return bytes;
}
Bytes Encode(const ServerMessage& message) {
    Bytes bytes;
    bytes.reserve(64);
    EncodeVariant(message, bytes);
    return bytes;
}
// Replaces what the caller's buffer held, so one buffer can serve many messages in turn.
void EncodeInto(const ServerMessage& message, Bytes& bytes) {
    EncodeVariant(message, bytes);
}

// The caller picks the direction through the type of out. Type numbers start at 0 in both
// variants, and nothing in the bytes tells which one they were written from.
bool Decode(std::span<const uint8_t> bytes, const DecodeLimits& limits, ClientMessage& out,
            std::string& error) {
    return DecodeVariant(bytes, limits, out, error);
}
bool Decode(std::span<const uint8_t> bytes, const DecodeLimits& limits, ServerMessage& out,
            std::string& error) {
    return DecodeVariant(bytes, limits, out, error);
}

const char* MessageName(const ClientMessage& message) {
    // Catches an alternative added or removed without its name, but not two that changed places;
    // the list has to follow the variant by hand.
    static_assert(std::variant_size_v<ClientMessage> == 11);
    return NameOf(message,
                  {"Hello", "JoinLobby", "JoinRandomRoom", "CreateRoom", "SetRoomFlags",
                   "Instantiate", "DestroyObject", "CallRpc", "SendStream", "Ping", "ClaimSeat"});
}
const char* MessageName(const ServerMessage& message) {
    // The same check for the server's messages. Adding a new alternative at the end keeps the type
    // numbers of the others, while one put in the middle shifts those after it.
    static_assert(std::variant_size_v<ServerMessage> == 16);
    return NameOf(message, {"Welcome", "LobbyJoined", "JoinRandomFailed", "CreateRoomFailed",
                            "RoomJoined", "PlayerEntered", "PlayerLeft", "MasterChanged",
                            "RoomFlagsChanged", "ObjectCreated", "ObjectDestroyed", "RpcReceived",
                            "StreamReceived", "Pong", "Goodbye", "MoveToHost"});
}

}  // namespace net
