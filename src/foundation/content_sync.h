// GxContentSyncWriter, GxContentSyncReader: one function describes a saved
// record, and both saving and loading run it, so the two can never drift apart.
//
//   template <typename Sync, typename Self>
//   bool SyncFields(Sync& sync, Self& self) {     // Self is const when saving
//       sync.Value("m_Line", self.m_Line);
//       sync.Value("m_Name", self.m_Name);
//       sync.template As<GxS32>("m_Mode", self.m_Mode);   // an enum stored as S32
//       sync.List("m_Items", "", self.m_Items, [&](auto& item) { item.Sync(sync); });
//       return sync.Ok();
//   }
//   bool Record::Save(GxContentWriterBase& w) const {
//       GxContentSyncWriter sync(w);
//       return SyncFields(sync, *this);
//   }
//   bool Record::Load(GxContentReaderBase& r) {
//       GxContentSyncReader sync(r);
//       return SyncFields(sync, *this);
//   }
//
// Both classes offer the same calls; `Sync::kWriting` tells them apart where a
// record stores something computed (a flags word built from its members on the
// way out, read back on the way in: `if constexpr (Sync::kWriting)`).
//
// Reading follows the readers' rule: a failed read counts one error and leaves
// the member as it was, so a record resets itself first when a failed load must
// not keep old values. Lists read element by element and stop where the data
// ends, so a damaged count sizes nothing in advance.
//
// GxContentMapValues: the values of a map in key order, for a writer's List
// (what std::views::values gives; the clang that builds the fuzzing programs
// cannot compile the standard library's views).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"

template <typename Map>
class GxContentMapValues {
public:
    explicit GxContentMapValues(const Map& map) : m_Map(map) {}

    class Iterator {
    public:
        explicit Iterator(typename Map::const_iterator at) : m_At(at) {}
        const typename Map::mapped_type& operator*() const { return m_At->second; }
        Iterator& operator++() {
            ++m_At;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        typename Map::const_iterator m_At;
    };

    Iterator begin() const { return Iterator(m_Map.begin()); }
    Iterator end() const { return Iterator(m_Map.end()); }
    size_t size() const { return m_Map.size(); }

private:
    const Map& m_Map;
};

// Reads `count` records with `readOne`, stopping early when the data ends:
// every read consumes data, so a damaged count costs no more passes (and no
// larger allocation) than the stream has bytes. False when the data ended first.
template <typename ReadOne>
bool GxContentReadRecords(GxContentReaderBase& reader, int64_t count, ReadOne&& readOne) {
    for (int64_t i = 0; i < count; ++i) {
        if (reader.IsEnd()) return false;
        readOne();
    }
    return true;
}

// Reads up to `count` records with `readOne`, which answers false to stop (a
// record it cannot place, a value that failed): for files that fail as a whole,
// where reading on out of step gains nothing. False when it stopped early or
// the data ended first.
template <typename ReadOne>
bool GxContentReadRecordsWhile(GxContentReaderBase& reader, int64_t count, ReadOne&& readOne) {
    for (int64_t i = 0; i < count; ++i) {
        if (reader.IsEnd() || !readOne()) return false;
    }
    return true;
}

// A member record that writes and reads itself through Write and Read (the
// model and game records' names; Record covers Save and Load), inside a
// SyncFields function. Extra arguments go to Read (an owner, say).
template <typename Sync, typename R, typename... ReadArgs>
void GxContentSyncRecord(Sync& sync, R& record, ReadArgs&&... args) {
    if constexpr (Sync::kWriting) {
        sync.Note(record.Write(sync.GetWriter()));
    } else {
        sync.Note(record.Read(sync.GetReader(), std::forward<ReadArgs>(args)...));
    }
}

class GxContentSyncWriter {
public:
    static constexpr bool kWriting = true;

    explicit GxContentSyncWriter(GxContentWriterBase& writer) : m_Writer(writer) {}

    GxContentWriterBase& GetWriter() const { return m_Writer; }

    void Value(const char* key, GxS8 value) { Note(m_Writer.WriteS8(key, value)); }
    void Value(const char* key, GxU8 value) { Note(m_Writer.WriteU8(key, value)); }
    void Value(const char* key, GxS16 value) { Note(m_Writer.WriteS16(key, value)); }
    void Value(const char* key, GxU16 value) { Note(m_Writer.WriteU16(key, value)); }
    void Value(const char* key, GxS32 value) { Note(m_Writer.WriteS32(key, value)); }
    void ValueOrZero(const char* key, GxS32 value) { Value(key, value); }
    void Value(const char* key, GxU32 value) { Note(m_Writer.WriteU32(key, value)); }
    void Value(const char* key, GxS64 value) { Note(m_Writer.WriteS64(key, value)); }
    void Value(const char* key, GxU64 value) { Note(m_Writer.WriteU64(key, value)); }
    void Value(const char* key, GxF32 value) { Note(m_Writer.WriteF32(key, value)); }
    void Value(const char* key, GxF64 value) { Note(m_Writer.WriteF64(key, value)); }
    void Value(const char* key, bool value) { Note(m_Writer.WriteBool(key, value)); }
    void Value(const char* key, const GxVector2& value) { Note(m_Writer.WriteVector2(key, value)); }
    void Value(const char* key, const GxVector3& value) { Note(m_Writer.WriteVector3(key, value)); }
    void Value(const char* key, const GxVector4& value) { Note(m_Writer.WriteVector4(key, value)); }
    void Value(const char* key, const GxQuat& value) { Note(m_Writer.WriteQuat(key, value)); }
    void Value(const char* key, const GxFColor& value) { Note(m_Writer.WriteFColor(key, value)); }
    void Value(const char* key, const GxMatrix& value) { Note(m_Writer.WriteMatrix(key, value)); }
    void Value(const char* key, const GxRect& value) { Note(m_Writer.WriteRect(key, value)); }
    void Value(const char* key, const GxFRect& value) { Note(m_Writer.WriteFRect(key, value)); }
    void Value(const char* key, const GxPoint2& value) { Note(m_Writer.WritePoint2(key, value)); }
    void Value(const char* key, const GxPoint3& value) { Note(m_Writer.WritePoint3(key, value)); }
    void Value(const char* key, const GxPoint4& value) { Note(m_Writer.WritePoint4(key, value)); }
    void Value(const char* key, const GxWString& value) { Note(m_Writer.WriteString(key, value)); }
    // An 8-bit string, in the ANSI code page (932).
    void ValueA(const char* key, const std::string& value) { Note(m_Writer.WriteStringA(key, value)); }
    // A 32-bit word of flags (its own tag in the stream).
    void Bit32(const char* key, GxBit32 value) { Note(m_Writer.WriteBit32(key, value)); }
    void Binary(const char* key, const void* data, uint32_t size) {
        Note(m_Writer.WriteBinary(key, data, size));
    }

    // A member stored as another type: an enum, a bool as S32, an int as U8.
    template <typename Stored, typename T>
    void As(const char* key, const T& value) {
        Value(key, static_cast<Stored>(value));
    }

    // A member record that saves and loads itself (its own Save and Load).
    // Extra arguments go to Save (a save kind, say).
    template <typename R, typename... Args>
    void Record(const R& record, Args&&... args) {
        Note(record.Save(m_Writer, std::forward<Args>(args)...));
    }

    // A list of every element of `elements`; `element(const Element&)` syncs one.
    template <typename Container, typename SyncElement>
    void List(const char* key, const char* typeName, const Container& elements, SyncElement&& element) {
        Note(m_Writer.ListBegin(key, typeName, static_cast<uint32_t>(std::ranges::size(elements))));
        for (const auto& e : elements) {
            Note(m_Writer.ListItemBegin());
            element(e);
            Note(m_Writer.ListItemEnd());
        }
        Note(m_Writer.ListEnd());
    }

    // A tree bracket around what `inside()` syncs; strata likewise.
    template <typename Inside>
    void Tree(const char* key, const char* typeName, Inside&& inside) {
        Note(m_Writer.TreeBegin(key, typeName));
        inside();
        Note(m_Writer.TreeEnd());
    }
    template <typename Inside>
    void Stratum(Inside&& inside) {
        Note(m_Writer.TreeStratumBegin());
        inside();
        Note(m_Writer.TreeStratumEnd());
    }

    // A record's own verdict on something it checked.
    void Note(bool ok) { m_Ok = m_Ok && ok; }
    // Every write succeeded and the writer counted no error.
    bool Ok() const { return m_Ok && m_Writer.GetErrorCount() == 0; }

private:
    GxContentWriterBase& m_Writer;
    bool m_Ok = true;
};

class GxContentSyncReader {
public:
    static constexpr bool kWriting = false;

    explicit GxContentSyncReader(GxContentReaderBase& reader)
        : m_Reader(reader), m_ErrorsBefore(reader.GetErrorCount()) {}

    GxContentReaderBase& GetReader() const { return m_Reader; }

    void Value(const char* key, GxS8& value) { m_Reader.ReadS8(key, &value); }
    void Value(const char* key, GxU8& value) { m_Reader.ReadU8(key, &value); }
    void Value(const char* key, GxS16& value) { m_Reader.ReadS16(key, &value); }
    void Value(const char* key, GxU16& value) { m_Reader.ReadU16(key, &value); }
    void Value(const char* key, GxS32& value) { m_Reader.ReadS32(key, &value); }
    // A value that cannot be read becomes 0 instead of keeping what it held:
    // for codes whose earlier value would mean something else.
    void ValueOrZero(const char* key, GxS32& value) { value = m_Reader.GetS32(key); }
    void Value(const char* key, GxU32& value) { m_Reader.ReadU32(key, &value); }
    void Value(const char* key, GxS64& value) { m_Reader.ReadS64(key, &value); }
    void Value(const char* key, GxU64& value) { m_Reader.ReadU64(key, &value); }
    void Value(const char* key, GxF32& value) { m_Reader.ReadF32(key, &value); }
    void Value(const char* key, GxF64& value) { m_Reader.ReadF64(key, &value); }
    void Value(const char* key, bool& value) { m_Reader.ReadBool(key, &value); }
    // A multi-word value is read whole or left as it was.
    void Value(const char* key, GxVector2& value) {
        ReadWhole(key, value, &GxContentReaderBase::ReadVector2);
    }
    void Value(const char* key, GxVector3& value) {
        ReadWhole(key, value, &GxContentReaderBase::ReadVector3);
    }
    void Value(const char* key, GxVector4& value) {
        ReadWhole(key, value, &GxContentReaderBase::ReadVector4);
    }
    void Value(const char* key, GxQuat& value) { ReadWhole(key, value, &GxContentReaderBase::ReadQuat); }
    void Value(const char* key, GxFColor& value) { ReadWhole(key, value, &GxContentReaderBase::ReadFColor); }
    void Value(const char* key, GxMatrix& value) { ReadWhole(key, value, &GxContentReaderBase::ReadMatrix); }
    void Value(const char* key, GxRect& value) { ReadWhole(key, value, &GxContentReaderBase::ReadRect); }
    void Value(const char* key, GxFRect& value) { ReadWhole(key, value, &GxContentReaderBase::ReadFRect); }
    void Value(const char* key, GxPoint2& value) { ReadWhole(key, value, &GxContentReaderBase::ReadPoint2); }
    void Value(const char* key, GxPoint3& value) { ReadWhole(key, value, &GxContentReaderBase::ReadPoint3); }
    void Value(const char* key, GxPoint4& value) { ReadWhole(key, value, &GxContentReaderBase::ReadPoint4); }
    // Strings read "" when the read fails, as the readers' string calls do.
    void Value(const char* key, GxWString& value) { m_Reader.ReadString(key, value); }
    void ValueA(const char* key, std::string& value) { m_Reader.ReadStringA(key, value); }
    void Bit32(const char* key, GxBit32& value) { m_Reader.ReadBit32(key, &value); }
    // The bytes go into `buffer`.
    void Binary(const char* key, GxBinBuffer& buffer) { m_Reader.ReadBinary(key, buffer); }

    template <typename Stored, typename T>
    void As(const char* key, T& value) {
        Stored stored{};
        if (ReadStored(key, stored)) value = static_cast<T>(stored);
    }

    template <typename R, typename... Args>
    void Record(R& record, Args&&... args) {
        Note(record.Load(m_Reader, std::forward<Args>(args)...));
    }

    // Replaces the elements of `elements` (a container with clear and
    // emplace_back) with the stored ones; `element(Element&)` syncs one.
    template <typename Container, typename SyncElement>
    void List(const char* key, const char* /*typeName*/, Container& elements, SyncElement&& element) {
        uint32_t count = 0;
        m_Reader.ListBegin(key, &count);
        elements.clear();
        const bool complete = GxContentReadRecords(m_Reader, count, [&] {
            m_Reader.ListItemBegin();
            element(elements.emplace_back());
            m_Reader.ListItemEnd();
        });
        Note(m_Reader.ListEnd() && complete);
    }

    // Reads a list whose elements do not go into a sequence (a map, a
    // filter): `readOne()` reads one element, as often as the data allows.
    template <typename ReadOne>
    void ListEach(const char* key, ReadOne&& readOne) {
        uint32_t count = 0;
        m_Reader.ListBegin(key, &count);
        const bool complete = GxContentReadRecords(m_Reader, count, [&] {
            m_Reader.ListItemBegin();
            readOne();
            m_Reader.ListItemEnd();
        });
        Note(m_Reader.ListEnd() && complete);
    }

    // As ListEach, but `readOne()` answers false to stop the list there (the
    // rest is not read, and the record is not Ok).
    template <typename ReadOne>
    void ListWhile(const char* key, ReadOne&& readOne) {
        uint32_t count = 0;
        m_Reader.ListBegin(key, &count);
        const bool complete = GxContentReadRecordsWhile(m_Reader, count, [&] {
            m_Reader.ListItemBegin();
            const bool more = readOne();
            m_Reader.ListItemEnd();
            return more;
        });
        if (!complete) {
            Note(false);
            return;
        }
        Note(m_Reader.ListEnd());
    }

    template <typename Inside>
    void Tree(const char* key, const char* /*typeName*/, Inside&& inside) {
        m_Reader.TreeBegin(key);
        inside();
        m_Reader.TreeEnd();
    }
    template <typename Inside>
    void Stratum(Inside&& inside) {
        m_Reader.TreeStratumBegin();
        inside();
        m_Reader.TreeStratumEnd();
    }

    void Note(bool ok) { m_Ok = m_Ok && ok; }
    // No read failed since this object was made, and no check of the record's.
    bool Ok() const { return m_Ok && m_Reader.GetErrorCount() == m_ErrorsBefore; }

private:
    template <typename T>
    void ReadWhole(const char* key, T& value, bool (GxContentReaderBase::*read)(const char*, T*)) {
        T read_value = value;
        if ((m_Reader.*read)(key, &read_value)) value = read_value;
    }

    template <typename Stored>
    bool ReadStored(const char* key, Stored& stored) {
        const int32_t before = m_Reader.GetErrorCount();
        Value(key, stored);
        return m_Reader.GetErrorCount() == before;
    }

    GxContentReaderBase& m_Reader;
    int32_t m_ErrorsBefore;
    bool m_Ok = true;
};
