// A receiver sensitivity test from C# on a simulated ET station: detection,
// one PER sweep of DUT port 1, its read-back, and what a code means.
//   mcs EtStation.cs DIzevIzi.cs && mono EtStation.exe
using System;
using DIzevIzi;

static class EtStation
{
    static void Check(string call, int rc)
    {
        if (rc != 0)
            throw new Exception(call + " returned " + rc + " (" + Native.Text(Native.HXEXT_CodeName(rc))
                                + ": " + Native.Text(Native.HXEXT_CodeMeaning(rc)) + ")");
    }

    static int Main()
    {
        SimStation station;
        if (Native.DZSIM_Create("et", out station) != 0)
            throw new Exception(Native.Text(Native.DZSIM_LastError()));
        using (station)
        {
            IntPtr tester;
            Check("DZSIM_GetTester", Native.DZSIM_GetTester(station, out tester));
            Check("HXEXT_Init", Native.HXEXT_Init(tester));

            int model;
            byte[] serial = new byte[64];
            Check("HXEXT_MpsInitialize", Native.HXEXT_MpsInitialize(out model, serial, serial.Length));
            Console.WriteLine("detected: " + Native.Text(Native.HXEXT_ModelDescription(model)) + " "
                              + Native.Text(serial));

            // One entry: -84 to -96 dBm in 0.5 dB steps, 200 packets each, on
            // the port identifier of DUT port 1.
            int[] segment = { 0 }, packets = { 200 };
            int[] port = { Native.HXEXT_ModelPortId(model, 1) };
            double[] start = { -84.0 }, stop = { -96.0 }, step = { 0.5 };
            double triggerMin;
            Check("HXEXT_MpsRxPer_ET", Native.HXEXT_MpsRxPer_ET(segment, start, stop, step, packets,
                                                                port, 1, -25.0, out triggerMin,
                                                                false));

            double[,] levels = new double[200, 4];
            int[] sent = new int[200], received = new int[200];
            double[] power1 = new double[200], power2 = new double[200], per = new double[200];
            int steps;
            Check("HXEXT_MpsGetRxPerResults_ET",
                  Native.HXEXT_MpsGetRxPerResults_ET(0, levels, sent, received, power1, power2, per,
                                                     out steps));
            // The sensitivity: the last level of the sweep down whose PER is
            // still below 10 %.
            double sensitivity = double.NaN;
            for (int k = 0; k < steps && per[k] < 10.0; ++k) sensitivity = levels[k, 0];
            Console.WriteLine(string.Format(System.Globalization.CultureInfo.InvariantCulture,
                                            "port 1: {0} steps, sensitivity {1:F1} dBm at 10 % PER",
                                            steps, sensitivity));

            // Reading past the entries of the last sweep is refused with a code.
            int none;
            int rc = Native.HXEXT_MpsGetRxPerResults(1, levels, sent, received, per, out none);
            Console.WriteLine("code " + rc + ": " + Native.Text(Native.HXEXT_CodeName(rc)));
            return rc == (int)Code.TestIndex ? 0 : 1;
        }
    }
}
