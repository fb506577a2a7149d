import dizevizi

with dizevizi.Station.simulated("et") as station:
    found = station.detect()
    print("detected:", found.model, found.serial)
    plan = [{"from": -84, "to": -96, "step": 0.5, "packets": 200, "ports": [1, 2]}]
    result = station.rx_sweep(plan)
    for (port, segment), dbm in result.sensitivity.items():
        print("port %d: sensitivity %.1f dBm at 10 %% PER" % (port, dbm))
