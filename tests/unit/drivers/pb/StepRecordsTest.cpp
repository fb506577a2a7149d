/*
 * Checks how PB step settings are packed into 16-byte records and how result records are read
 * back. The expected bytes are written out by hand, so a mistake shared by an encoder and its
 * decoder still shows. The round trips then confirm that values cut on encoding come back cut.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drivers/pb/pb_step_records.h"
#include "pb_fixture.h"

using namespace RuvOr;

// Packet count 1000 is 0x3E8; with enable in bit 15 the first word is 0x83E8, stored low byte
// first as E8 83. The word at byte 3 holds rxParamB 8 plus segment 5 shifted left by 11, which is
// 0x2808, stored as 08 28.
TEST(PbStepRecords, ReceiveStepPacksWordsAtOddOffset) {
    PbRxStepFields f;
    f.enable = true;
    f.packetCount = 1000;
    f.rxParamA = 200;
    f.rxParamB = 8;
    f.segmentNumber = 5;
    PB_SequenceStructure_Rx rec;
    PbRxStepEncode(f, &rec);
    EXPECT_EQ(Bytes(rec.bytes),
              (std::vector<int>{0xE8, 0x83, 0xC8, 0x08, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    f.pwrTableCode = 0x1A7;  // low 8 bits kept
    f.pwrTableWordA = 0xBEEF;
    f.pwrTableWordB = 0x1234;
    PbRxStepEncode(f, &rec);
    EXPECT_EQ(Bytes(rec.bytes), (std::vector<int>{0xE8, 0x83, 0xC8, 0x08, 0x28, 0xA7, 0xEF, 0xBE,
                                                  0x34, 0x12, 0, 0, 0, 0, 0, 0}));
    PbRxStepFields back = PbRxStepDecode(rec);
    EXPECT_TRUE(back.enable);
    EXPECT_EQ(back.packetCount, 1000u);
    EXPECT_EQ(back.segmentNumber, 5u);
    EXPECT_EQ(back.rxParamB, 8u);
    EXPECT_EQ(back.pwrTableCode, 0xA7u);
    EXPECT_EQ(back.pwrTableWordA, 0xBEEFu);
    EXPECT_EQ(back.pwrTableWordB, 0x1234u);
}

TEST(PbStepRecords, FieldsKeepOnlyTheirOwnBits) {
    // Oversized values must not spill into the neighbouring fields.
    PbRxStepFields rx;
    rx.packetCount = 0xFFFF;  // bit 15 belongs to enable
    rx.rxParamB = 0xFFFF;     // bits 11-15 belong to the segment
    rx.segmentNumber = 0x3F;
    PB_SequenceStructure_Rx rxRec;
    PbRxStepEncode(rx, &rxRec);
    EXPECT_EQ(rxRec.bytes[0], 0xFF);
    EXPECT_EQ(rxRec.bytes[1], 0x7F);
    EXPECT_EQ(rxRec.bytes[3], 0xFF);
    EXPECT_EQ(rxRec.bytes[4], 0xFF);
    EXPECT_EQ(rxRec.bytes[5], 0x00);

    PbTxStepFields tx;
    // Byte 0 keeps the low 8 bits of 0x1FF. The capture length starts at odd byte 3, and 0xFFFF
    // cut to 10 bits is 0x3FF, stored as FF 03.
    tx.txParamA = 0x1FF;
    tx.txLevelCode = 255;
    tx.captureCount = 3;
    tx.captureLengthUs = 0xFFFF;  // 10 bits, bits 10-15 of the word stay zero
    tx.pwrTableCode = 9;
    PB_SequenceStructure_Tx txRec;
    PbTxStepEncode(tx, &txRec);
    EXPECT_EQ(Bytes(txRec.bytes),
              (std::vector<int>{0xFF, 0xFF, 0x03, 0xFF, 0x03, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    PbTxStepFields back = PbTxStepDecode(txRec);
    EXPECT_EQ(back.captureLengthUs, 0x3FFu);
    EXPECT_EQ(back.pwrTableCode, 9u);
}

TEST(PbStepRecords, ResultWordsAreLittleEndian) {
    PB_StepResult rec{};
    // The 0xAA filler from byte 8 on would show up in a field read from the wrong place.
    const uint8_t raw[16] = {0xE8, 0x03, 0xE7, 0x03, 0x20, 0x03, 0x01, 0x80,
                             0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    for (int i = 0; i < 16; ++i) rec.bytes[i] = raw[i];
    PbStepResultFields f = PbStepResultDecode(rec);
    EXPECT_EQ(f.sent, 1000u);
    EXPECT_EQ(f.received, 999u);
    EXPECT_EQ(f.level1, 800u);
    EXPECT_EQ(f.level2, 0x8001u);
}
