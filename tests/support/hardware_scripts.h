// Scripts a ScriptedTester like the switch hardware of each model, so that
// detection and the driver's connect succeed on it.
#pragma once

#include <string>

#include "ScriptedTester.h"

// The PB switch: named in the tester's version text; no attenuator box.
inline void ScriptAsPbSwitch(ScriptedTester& t) {
    t.Version("HXV 3.1.0 SN: HXP10423 FW 1.7");
    t.On("AB_DEV_SHOW_ALL", "-1");
}

// The sequencer accepts every step table download (the data text ends in
// the done command).
inline void AcceptStepDownloads(ScriptedTester& t) {
    t.Handler([](const std::string& command, ScriptedReply& reply) {
        if (command.find("PD_MP_DATA_DL_DONE=") == std::string::npos) return false;
        reply.text = "0";
        return true;
    });
}

// The attenuator box answers its read-backs (gain, gain error, frequency)
// with 0.00 unless a test scripts them: an empty reply is no value.
inline void AnswerBoxReads(ScriptedTester& t) {
    t.OnPrefix("AB_GAIN_GET", "0.00").OnPrefix("AB_GAIN_ERR_GET", "0.00");
    t.OnPrefix("AB_FREQ_GET", "0.00");
}

// The box answers a four-channel setup a test does not script with the
// indices and gain errors of a box left as it was (0x40, 0.00): a setup
// answered without its eight numbers is refused.
inline void AnswerBoxSetups(ScriptedTester& t) {
    t.Handler([](const std::string& command, ScriptedReply& reply) {
        if (command.rfind("AB_MLT_SETUP:", 0) != 0) return false;
        reply.text = "64,64,64,64,0.00,0.00,0.00,0.00";
        return true;
    });
}

// Hardware with a Z21 attenuator box and power detector (ET, MIMO, Zelb):
// both device lists carry `serial`, each behind an entry of another device.
inline void ScriptAsZ21Hardware(ScriptedTester& t, const std::string& serial) {
    t.Version("HXV 3.1.0 FW 1.7");
    t.Serial(serial);
    t.On("AB_DEV_SHOW_ALL",
         "2,9,4,OTHER01,1,2,Z21,spare box,3,v1,4,7," + serial + ",1,2,Z21,attenuator box,3,v2,4");
    t.On("PD_DEV_SHOW_ALL", "2,4,5,OTHER01,1,x,8," + serial + ",1,y");
    AcceptStepDownloads(t);
    AnswerBoxReads(t);
    AnswerBoxSetups(t);
}

// Device ids the Z21 script gives the matching box and detector.
constexpr unsigned kScriptAbId = 7;
constexpr unsigned kScriptPdId = 8;
