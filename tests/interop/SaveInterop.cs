// Writes and reads Starward save files with .NET's BinaryFormatter, so that the C++ tests can
// check both directions against the reference implementation of the format.
//
//   mono SaveInterop.exe write <sample> <file>  serializes the named sample (as the game's C#
//                                               records, under this program's own names)
//   mono SaveInterop.exe read <file> <dump>     deserializes a file the game wrote and writes
//                                               its canonical dump
//
// The samples and the dump format match tests/game/SaveFileSamples.h line for line.

using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class Medals {
  public bool rescue;
  public bool kill;
  public bool untouched;
  public Medals(bool rescue, bool kill, bool untouched) {
    this.rescue = rescue;
    this.kill = kill;
    this.untouched = untouched;
  }
}

[Serializable]
public class StatsUpgradeInfo {
  public string name;
  public int level;
  public float[] upgrdeTime;
  public StatsUpgradeInfo(string name, int level, float[] upgrdeTime) {
    this.name = name;
    this.level = level;
    this.upgrdeTime = upgrdeTime;
  }
}

[Serializable]
public class SaveData {
  public int lives;
  public int money;
  public Dictionary<string, Medals> achievementList = new Dictionary<string, Medals>();
  public Dictionary<string, DateTime> statsTimer = new Dictionary<string, DateTime>();
  public Dictionary<string, bool> levelCompleted = new Dictionary<string, bool>();
  public List<StatsUpgradeInfo> stats = new List<StatsUpgradeInfo>();
}

// Maps the names the game writes for its records (its own library, also inside the generic
// arguments of the system collections) to this program's types.
sealed class GameBinder : SerializationBinder {
  const string GameLibrary = "Starward, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

  public override Type BindToType(string assemblyName, string typeName) {
    Assembly own = typeof(SaveData).Assembly;
    typeName = typeName.Replace(GameLibrary, own.FullName);
    if (assemblyName == GameLibrary) return own.GetType(typeName, true);
    return Type.GetType(typeName + ", " + assemblyName, true);
  }
}

// Orders text by its UTF-8 bytes, as the C++ side's std::map does.
sealed class Utf8Order : IComparer<string> {
  public int Compare(string a, string b) {
    byte[] x = Encoding.UTF8.GetBytes(a);
    byte[] y = Encoding.UTF8.GetBytes(b);
    for (int i = 0; i < x.Length && i < y.Length; ++i) {
      if (x[i] != y[i]) return x[i].CompareTo(y[i]);
    }
    return x.Length.CompareTo(y.Length);
  }
}

static class Program {
  static readonly FieldInfo DateData =
      typeof(DateTime).GetField("_dateData", BindingFlags.NonPublic | BindingFlags.Instance) ??
      typeof(DateTime).GetField("dateData", BindingFlags.NonPublic | BindingFlags.Instance);

  // A DateTime with these exact 64 bits: ticks and kind, including kind bits 3, which no
  // constructor makes.
  static DateTime Raw(long ticks, ulong kindBits) {
    object box = new DateTime(0);
    DateData.SetValue(box, (ulong)ticks | (kindBits << 62));
    return (DateTime)box;
  }

  static ulong RawBits(DateTime d) { return (ulong)DateData.GetValue(d); }

  static float Bits(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

  static SaveData Sample(string name) {
    var d = new SaveData();
    switch (name) {
      case "empty":
        break;
      case "typical":
        d.lives = 5;
        d.money = 1234;
        d.achievementList["Level 1"] = new Medals(true, true, false);
        d.achievementList["Level 2"] = new Medals(false, false, false);
        d.achievementList["Level 3"] = new Medals(true, true, true);
        d.statsTimer["Blaster"] = Raw(638515503301234567, 2);
        d.statsTimer["Shield"] = Raw(638516160000000000, 2);
        d.levelCompleted["Level 1"] = true;
        d.levelCompleted["Level 2"] = true;
        d.stats.Add(new StatsUpgradeInfo("Blaster", 2, new float[] {1, 2, 5, 10}));
        d.stats.Add(new StatsUpgradeInfo("Missile", 1, new float[] {1.5f, 3}));
        d.stats.Add(new StatsUpgradeInfo("Health", 3, new float[] {0.5f, 1, 2, 4, 8}));
        d.stats.Add(new StatsUpgradeInfo("MegaBomb", 1, new float[0]));
        d.stats.Add(new StatsUpgradeInfo("Shield", 1, null));
        d.stats.Add(new StatsUpgradeInfo("Laser", 4, new float[] {0.25f, 60, 120}));
        break;
      case "shared": {
        d.lives = 3;
        var shared = new Medals(true, false, true);
        d.achievementList["Level 1"] = shared;
        d.achievementList["Level 2"] = shared;
        d.achievementList["Level 3"] = new Medals(true, false, true);
        break;
      }
      case "capacity":
        d.money = 10;
        d.achievementList = new Dictionary<string, Medals>(50);
        d.achievementList["Level 1"] = new Medals(false, true, false);
        d.stats = new List<StatsUpgradeInfo>(16);
        d.stats.Add(new StatsUpgradeInfo("Blaster", 1, new float[] {1}));
        d.stats.Add(new StatsUpgradeInfo("Missile", 1, null));
        d.stats.Add(new StatsUpgradeInfo("Health", 2, new float[0]));
        break;
      case "unicode":
        d.achievementList["Nivå 1"] = new Medals(true, false, false);
        d.achievementList["Уровень 2"] = new Medals(false, true, false);
        d.achievementList["レベル３"] = new Medals(false, false, true);
        d.achievementList["\U0001F680 Space"] = new Medals(true, true, true);
        d.achievementList[""] = new Medals(false, false, false);
        d.statsTimer["Лазер"] = Raw(640290528000000000, 2);
        d.levelCompleted["\U0001F680 Space"] = true;
        d.levelCompleted["Nivå 1"] = true;
        d.stats.Add(new StatsUpgradeInfo("Blästér", 1, new float[] {2}));
        d.stats.Add(new StatsUpgradeInfo("", 0, null));
        break;
      case "extremes":
        d.lives = int.MinValue;
        d.money = int.MaxValue;
        d.statsTimer["Max"] = new DateTime(DateTime.MaxValue.Ticks, DateTimeKind.Local);
        d.statsTimer["Min"] = Raw(0, 0);
        d.statsTimer["Utc"] = Raw(638515503301234567, 1);
        d.statsTimer["Ambiguous"] = Raw(638655930000000000, 3);
        d.levelCompleted["Level 9"] = false;
        d.stats.Add(new StatsUpgradeInfo("Blaster", int.MaxValue, new float[] {
          Bits(0x7FC00000), Bits(0x7FC12345), Bits(0xFFC00000), float.PositiveInfinity,
          float.NegativeInfinity, Bits(0x80000000), float.MaxValue, float.Epsilon}));
        d.stats.Add(new StatsUpgradeInfo("Laser", int.MinValue, new float[0]));
        break;
      case "emptied":
        d.lives = 1;
        d.levelCompleted["Level 1"] = true;
        d.levelCompleted.Remove("Level 1");
        d.statsTimer["Laser"] = Raw(0, 2);
        d.statsTimer.Clear();
        break;
      case "nulls":
        d.money = 3;
        d.achievementList["Level 1"] = null;
        d.achievementList["Level 2"] = new Medals(true, false, true);
        d.stats.Add(null);
        d.stats.Add(new StatsUpgradeInfo("Laser", 2, null));
        break;
      default:
        throw new ArgumentException("no sample " + name);
    }
    return d;
  }

  static string Quote(string s) { return "\"" + s + "\""; }

  static string Dump(SaveData d) {
    var o = new StringBuilder();
    o.Append("lives ").Append(d.lives.ToString(CultureInfo.InvariantCulture)).Append('\n');
    o.Append("money ").Append(d.money.ToString(CultureInfo.InvariantCulture)).Append('\n');
    var order = new Utf8Order();
    var numbers = new List<Medals>();
    var keys = new List<string>(d.achievementList.Keys);
    keys.Sort(order);
    foreach (var k in keys) {
      Medals m = d.achievementList[k];
      if (m == null) {
        o.Append("medals ").Append(Quote(k)).Append(" null\n");
        continue;
      }
      int n = numbers.FindIndex(x => ReferenceEquals(x, m));
      if (n < 0) {
        n = numbers.Count;
        numbers.Add(m);
      }
      o.Append("medals ").Append(Quote(k)).Append(" #").Append(n)
          .Append(m.rescue ? " 1" : " 0").Append(m.kill ? " 1" : " 0").Append(m.untouched ? " 1" : " 0")
          .Append('\n');
    }
    keys = new List<string>(d.statsTimer.Keys);
    keys.Sort(order);
    foreach (var k in keys) {
      o.Append("timer ").Append(Quote(k)).Append(' ').Append(RawBits(d.statsTimer[k]).ToString("x16")).Append('\n');
    }
    keys = new List<string>(d.levelCompleted.Keys);
    keys.Sort(order);
    foreach (var k in keys) {
      o.Append("completed ").Append(Quote(k)).Append(d.levelCompleted[k] ? " 1" : " 0").Append('\n');
    }
    foreach (var s in d.stats) {
      if (s == null) {
        o.Append("stat null\n");
        continue;
      }
      o.Append("stat ").Append(Quote(s.name)).Append(' ').Append(s.level.ToString(CultureInfo.InvariantCulture));
      if (s.upgrdeTime == null) {
        o.Append(" null\n");
        continue;
      }
      o.Append(" [");
      for (int i = 0; i < s.upgrdeTime.Length; ++i) {
        if (i > 0) o.Append(',');
        o.Append(BitConverter.ToUInt32(BitConverter.GetBytes(s.upgrdeTime[i]), 0).ToString("x8"));
      }
      o.Append("]\n");
    }
    return o.ToString();
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 3 && args[0] == "write") {
        using (var f = File.Create(args[2])) new BinaryFormatter().Serialize(f, Sample(args[1]));
        return 0;
      }
      if (args.Length == 3 && args[0] == "read") {
        object root;
        using (var f = File.OpenRead(args[1])) {
          var formatter = new BinaryFormatter();
          formatter.Binder = new GameBinder();
          root = formatter.Deserialize(f);
        }
        File.WriteAllText(args[2], Dump((SaveData)root), new UTF8Encoding(false));
        return 0;
      }
      Console.Error.WriteLine("usage: SaveInterop.exe write <sample> <file> | read <file> <dump>");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.ToString());
      return 1;
    }
  }
}
