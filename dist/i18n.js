// The language table shared by the clock page and the main window: each language's own name, its
// formatting locale, and the short texts of the faces and the clock page's controls. Later scripts add
// members to these same objects; the key order is the order in which languages are offered.
window.I18N = {
  en: {
    n: 'English',
    loc: 'en-US',
    ui: {
      minimal: 'Minimal', flip: 'Flip', analog: 'Analog', aurora: 'Aurora', nixie: 'Nixie', word: 'Words',
      swiss: 'Swiss', alarm: 'Alarm', lcd: 'LCD', dots: 'Dots', sky: 'Sky', rings: 'Rings', serif: 'Serif',
      custom: 'Custom', sec: 'Seconds', date: 'Date', h24: '24-hour', tz: 'Time zone', local: 'Local time',
      lang: 'Language', share: 'Share', fs: 'Full screen', exit: 'Exit full screen', moreMenu: 'More',
      prev: 'Previous clock', next: 'Next clock'
    },
  },
  ko: {
    n: '한국어',
    loc: 'ko-KR',
    ui: {
      minimal: '미니멀', flip: '플립', analog: '아날로그', aurora: '오로라', nixie: '닉시', word: '단어 시계', swiss: '스위스',
      alarm: '알람', lcd: 'LCD', dots: '도트', sky: '하늘', rings: '링', serif: '세리프', custom: '나만의 시계', sec: '초',
      date: '날짜', h24: '24시간제', tz: '시간대', local: '현지 시간', lang: '언어', share: '공유', fs: '전체 화면',
      exit: '전체 화면 끝내기', moreMenu: '더 보기', prev: '이전 시계', next: '다음 시계'
    },
  },
  ja: {
    n: '日本語',
    loc: 'ja-JP',
    ui: {
      minimal: 'ミニマル', flip: 'フリップ', analog: 'アナログ', aurora: 'オーロラ', nixie: 'ニキシー', word: 'ワード',
      swiss: 'スイス', alarm: 'アラーム', lcd: 'LCD', dots: 'ドット', sky: '空', rings: 'リング', serif: 'セリフ',
      custom: 'カスタム', sec: '秒', date: '日付', h24: '24時間表示', tz: 'タイムゾーン', local: '現地時刻', lang: '言語',
      share: '共有', fs: '全画面', exit: '全画面を終了', moreMenu: 'その他', prev: '前の時計', next: '次の時計'
    },
  },
  zh: {
    n: '简体中文',
    loc: 'zh-CN',
    ui: {
      minimal: '极简', flip: '翻页', analog: '指针', aurora: '极光', nixie: '辉光管', word: '文字', swiss: '瑞士',
      alarm: '闹钟', lcd: 'LCD', dots: '点阵', sky: '天空', rings: '圆环', serif: '衬线', custom: '自定义', sec: '秒',
      date: '日期', h24: '24小时制', tz: '时区', local: '本地时间', lang: '语言', share: '分享', fs: '全屏', exit: '退出全屏',
      moreMenu: '更多', prev: '上一个时钟', next: '下一个时钟'
    },
  },
  'zh-TW': {
    n: '繁體中文',
    loc: 'zh-TW',
    ui: {
      minimal: '極簡', flip: '翻頁', analog: '指針', aurora: '極光', nixie: '輝光管', word: '文字', swiss: '瑞士',
      alarm: '鬧鐘', lcd: 'LCD', dots: '點陣', sky: '天空', rings: '圓環', serif: '襯線', custom: '自訂', sec: '秒',
      date: '日期', h24: '24小時制', tz: '時區', local: '本地時間', lang: '語言', share: '分享', fs: '全螢幕', exit: '結束全螢幕',
      moreMenu: '更多', prev: '上一個時鐘', next: '下一個時鐘'
    },
  },
  es: {
    n: 'Español',
    loc: 'es-ES',
    ui: {
      minimal: 'Minimalista', flip: 'Flip', analog: 'Analógico', aurora: 'Aurora', nixie: 'Nixie',
      word: 'Palabras', swiss: 'Suizo', alarm: 'Alarma', lcd: 'LCD', dots: 'Puntos', sky: 'Cielo',
      rings: 'Anillos', serif: 'Serif', custom: 'Personalizado', sec: 'Segundos', date: 'Fecha',
      h24: '24 horas', tz: 'Zona horaria', local: 'Hora local', lang: 'Idioma', share: 'Compartir',
      fs: 'Pantalla completa', exit: 'Salir de pantalla completa', moreMenu: 'Más', prev: 'Reloj anterior',
      next: 'Reloj siguiente'
    },
  },
  fr: {
    n: 'Français',
    loc: 'fr-FR',
    ui: {
      minimal: 'Minimal', flip: 'Flip', analog: 'Analogique', aurora: 'Aurore', nixie: 'Nixie', word: 'Mots',
      swiss: 'Suisse', alarm: 'Réveil', lcd: 'LCD', dots: 'Points', sky: 'Ciel', rings: 'Anneaux',
      serif: 'Serif', custom: 'Personnalisé', sec: 'Secondes', date: 'Date', h24: '24 heures',
      tz: 'Fuseau horaire', local: 'Heure locale', lang: 'Langue', share: 'Partager', fs: 'Plein écran',
      exit: 'Quitter le plein écran', moreMenu: 'Plus', prev: 'Horloge précédente', next: 'Horloge suivante'
    },
  },
  de: {
    n: 'Deutsch',
    loc: 'de-DE',
    ui: {
      minimal: 'Minimal', flip: 'Flip', analog: 'Analog', aurora: 'Polarlicht', nixie: 'Nixie',
      word: 'Wörter', swiss: 'Schweiz', alarm: 'Wecker', lcd: 'LCD', dots: 'Punkte', sky: 'Himmel',
      rings: 'Ringe', serif: 'Serif', custom: 'Eigenes Design', sec: 'Sekunden', date: 'Datum',
      h24: '24 Stunden', tz: 'Zeitzone', local: 'Ortszeit', lang: 'Sprache', share: 'Teilen', fs: 'Vollbild',
      exit: 'Vollbild beenden', moreMenu: 'Mehr', prev: 'Vorherige Uhr', next: 'Nächste Uhr'
    },
  },
  pt: {
    n: 'Português',
    loc: 'pt-BR',
    ui: {
      minimal: 'Minimalista', flip: 'Flip', analog: 'Analógico', aurora: 'Aurora', nixie: 'Nixie',
      word: 'Palavras', swiss: 'Suíço', alarm: 'Despertador', lcd: 'LCD', dots: 'Pontos', sky: 'Céu',
      rings: 'Anéis', serif: 'Serifa', custom: 'Personalizado', sec: 'Segundos', date: 'Data',
      h24: '24 horas', tz: 'Fuso horário', local: 'Hora local', lang: 'Idioma', share: 'Compartilhar',
      fs: 'Tela cheia', exit: 'Sair da tela cheia', moreMenu: 'Mais', prev: 'Relógio anterior',
      next: 'Próximo relógio'
    },
  },
  it: {
    n: 'Italiano',
    loc: 'it-IT',
    ui: {
      minimal: 'Minimal', flip: 'Flip', analog: 'Analogico', aurora: 'Aurora', nixie: 'Nixie',
      word: 'Parole', swiss: 'Svizzero', alarm: 'Sveglia', lcd: 'LCD', dots: 'Punti', sky: 'Cielo',
      rings: 'Anelli', serif: 'Serif', custom: 'Personalizzato', sec: 'Secondi', date: 'Data', h24: '24 ore',
      tz: 'Fuso orario', local: 'Ora locale', lang: 'Lingua', share: 'Condividi', fs: 'Schermo intero',
      exit: 'Esci da schermo intero', moreMenu: 'Altro', prev: 'Orologio precedente',
      next: 'Orologio successivo'
    },
  },
  ru: {
    n: 'Русский',
    loc: 'ru-RU',
    ui: {
      minimal: 'Минимал', flip: 'Флип', analog: 'Стрелочные', aurora: 'Аврора', nixie: 'Никси',
      word: 'Слова', swiss: 'Швейцарские', alarm: 'Будильник', lcd: 'LCD', dots: 'Точки', sky: 'Небо',
      rings: 'Кольца', serif: 'С засечками', custom: 'Свой', sec: 'Секунды', date: 'Дата', h24: '24 часа',
      tz: 'Часовой пояс', local: 'Местное время', lang: 'Язык', share: 'Поделиться', fs: 'Полный экран',
      exit: 'Выйти из полноэкранного режима', moreMenu: 'Ещё', prev: 'Предыдущие часы',
      next: 'Следующие часы'
    },
  },
  vi: {
    n: 'Tiếng Việt',
    loc: 'vi-VN',
    ui: {
      minimal: 'Tối giản', flip: 'Lật số', analog: 'Kim', aurora: 'Cực quang', nixie: 'Nixie', word: 'Chữ',
      swiss: 'Thụy Sĩ', alarm: 'Báo thức', lcd: 'LCD', dots: 'Chấm', sky: 'Bầu trời', rings: 'Vòng',
      serif: 'Serif', custom: 'Tùy chỉnh', sec: 'Giây', date: 'Ngày', h24: '24 giờ', tz: 'Múi giờ',
      local: 'Giờ địa phương', lang: 'Ngôn ngữ', share: 'Chia sẻ', fs: 'Toàn màn hình',
      exit: 'Thoát toàn màn hình', moreMenu: 'Thêm', prev: 'Đồng hồ trước', next: 'Đồng hồ tiếp theo'
    },
  },
  id: {
    n: 'Bahasa Indonesia',
    loc: 'id-ID',
    ui: {
      minimal: 'Minimal', flip: 'Flip', analog: 'Analog', aurora: 'Aurora', nixie: 'Nixie', word: 'Kata',
      swiss: 'Swiss', alarm: 'Alarm', lcd: 'LCD', dots: 'Titik', sky: 'Langit', rings: 'Cincin',
      serif: 'Serif', custom: 'Kustom', sec: 'Detik', date: 'Tanggal', h24: '24 jam', tz: 'Zona waktu',
      local: 'Waktu lokal', lang: 'Bahasa', share: 'Bagikan', fs: 'Layar penuh',
      exit: 'Keluar dari layar penuh', moreMenu: 'Lainnya', prev: 'Jam sebelumnya', next: 'Jam berikutnya'
    },
  },
};
